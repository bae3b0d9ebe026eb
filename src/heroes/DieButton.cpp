/*
 * Builds a die button out of child nodes and drives them from the pointer. Entering shows the
 * glow, starts its pulse and sets tip_pending_; the next pointer event in _gui_input spends that
 * flag to place the tooltips, because the enter callback carries no position. Leaving stops the
 * glow and takes the tooltips away, and a press runs a short scale tween on the same glow. The
 * glow's resting scale comes from layout_glow, which runs again when the button's rectangle or
 * icon changes.
 */
#include "heroes/DieButton.h"

#include "core/ScrollPopup.h"
#include "engine/AnimationPlayer.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/TooltipBox.h"
#include "engine/Tween.h"

namespace heroes {

GLOAM_REGISTER_CLASS(DieButton);

namespace {
const QString GLOW_ART = QStringLiteral("assets/art/ui/dice/button_glow.svg");
// The plain tooltip stands a little right of and below the pointer, clear of the cursor art.
const QPointF PLAIN_TIP_OFFSET(18, 28);

// Hints count as on when /root/Global or its HINTS_ON property is missing, so a button used
// without that node still shows both tooltips.
bool hints_on(const engine::Node* n) {
    const engine::Node* g = n->get_node_or_null(QStringLiteral("/root/Global"));
    const QVariant v = g ? g->property("HINTS_ON") : QVariant();
    return !v.isValid() || v.toBool();
}
}  // namespace

DieButton::DieButton() {
    glow_ = new engine::Sprite(engine::Picture::load(GLOW_ART));
    glow_->set_name(QStringLiteral("Glow"));
    glow_->hide();
    add_child(glow_);

    anim_ = new engine::AnimationPlayer;
    anim_->set_name(QStringLiteral("AnimationPlayer"));
    // A slow breath of the glow while the pointer rests on the button.
    engine::Animation hover(QStringLiteral("hover"), 1.2, true);
    const int t = hover.add_property_track(QStringLiteral("Glow"), "modulate");
    hover.add_key(t, 0.0, QColor(255, 255, 255, 255));
    hover.add_key(t, 0.6, QColor(255, 255, 255, 130));
    hover.add_key(t, 1.2, QColor(255, 255, 255, 255));
    anim_->add_animation(hover);
    add_child(anim_);

    tween_ = new engine::Tween;
    tween_->set_name(QStringLiteral("Tween"));
    add_child(tween_);

    plain_tip_ = new engine::TooltipBox;
    plain_tip_->set_name(QStringLiteral("Tooltip"));
    plain_tip_->set_z_index(20);
    plain_tip_->hide();
    add_child(plain_tip_);

    connect(this, &engine::Button::pressed, this, &DieButton::_on_pressed);
    connect(this, &engine::Control::item_rect_changed, this, &DieButton::layout_glow);
}

void DieButton::set_icon(const QString& path) {
    icon_ = path;
    set_picture(State::Normal, path.isEmpty() ? nullptr : engine::Picture::load(path));
    layout_glow();
}

// Centres the glow and scales it by the longer sides. For a 100 by 60 button and 200 by 200 art, k
// = 1.3 * 100 / 200 = 0.65, so the glow is drawn 130 wide.
void DieButton::layout_glow() {
    const QSizeF s = get_size();
    glow_->set_position(QPointF(s.width() / 2, s.height() / 2));
    const QSizeF art = glow_->get_texture() ? glow_->get_texture()->size() : QSizeF();
    // Without a texture or a size there is nothing sensible to divide by, so the old scale stays.
    if (art.isEmpty() || s.isEmpty()) return;
    // The glow reaches a little past the button's edge.
    const double k = 1.3 * std::max(s.width(), s.height()) / std::max(art.width(), art.height());
    glow_->set_scale(QPointF(k, k));
}

void DieButton::_mouse_entered() {
    engine::Button::_mouse_entered();
    _on_mouse_entered();
}

void DieButton::_mouse_exited() {
    engine::Button::_mouse_exited();
    _on_mouse_exited();
}

void DieButton::_on_mouse_entered() {
    glow_->show();
    anim_->play(QStringLiteral("hover"));
    tip_pending_ = true;
}

void DieButton::_on_mouse_exited() {
    glow_->hide();
    anim_->stop();
    tip_pending_ = false;
    plain_tip_->hide();
    if (scroll_tip_) scroll_tip_->close();
}

void DieButton::_on_pressed() {
    // From the glow's resting size every time, so quick presses never shrink it for good.
    tween_->remove_all();
    layout_glow();
    const QPointF rest = glow_->get_scale();
    tween_->interpolate_property(glow_, "scale", rest, rest * PRESS_SCALE, PRESS_SECONDS);
    // Delayed by PRESS_SECONDS, so growing back begins as the shrinking ends; the whole press
    // takes 0.2 seconds.
    tween_->interpolate_property(glow_, "scale", rest * PRESS_SCALE, rest, PRESS_SECONDS,
                                 engine::Tween::Trans::Linear, engine::Tween::Ease::InOut, PRESS_SECONDS);
    tween_->start();
}

void DieButton::_gui_input(engine::InputEvent& event) {
    engine::Button::_gui_input(event);
    // The first pointer event after entering says where the pointer is.
    if (tip_pending_ && event.is_pointer()) {
        tip_pending_ = false;
        show_tips(event.position);
    }
}

void DieButton::show_tips(const QPointF& pointer) {
    if (tooltip.isEmpty()) return;
    plain_tip_->set_text(tooltip);
    plain_tip_->popup_at(pointer + PLAIN_TIP_OFFSET);
    plain_tip_->show();
    if (!hints_on(this)) return;
    // A parchment left from an earlier showing is closed first, since scroll_tip_ can track just
    // one.
    if (scroll_tip_) scroll_tip_->close();
    auto* tip = new core::ScrollPopup;
    tip->set_text(tooltip, 600);
    add_child(tip);
    tip->set_global_position(pointer + QPointF(0, BELOW_POINTER));
    scroll_tip_ = tip;
}

}  // namespace heroes
