#include "core/ScrollPopup.h"

#include <algorithm>

#include "core/SaveGame.h"
#include "core/UiArt.h"
#include "engine/AudioPlayer.h"
#include "engine/GameView.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Timer.h"
#include "engine/Tween.h"

namespace core {

GLOAM_REGISTER_CLASS(ScrollPopup);
GLOAM_REGISTER_SCENE("Global/GUI/ScrollPopup", ScrollPopup);

ScrollPopup::ScrollPopup() {
    set_name(QStringLiteral("ScrollPopup"));
    set_z_index(Z_ORDER);
    add_to_group(QLatin1String(SaveGame::UNSAVED_GROUP));

    body_ = new engine::NinePatch;
    body_->set_name(QStringLiteral("TextScroll"));
    body_->set_texture_path(QLatin1String(ui_art::SCROLL_BODY));
    const double m = ui_art::SCROLL_MARGIN;
    body_->set_patch_margins(QMarginsF(m, m, m, m));
    add_child(body_);

    label_ = new engine::Label;
    label_->set_name(QStringLiteral("Label"));
    label_->set_font_family(QLatin1String(FONT_FAMILY));
    label_->set_font_size(FONT_PX);
    label_->set_font_color(QColor(0x2b, 0x1d, 0x12));
    label_->set_autowrap(true);
    label_->set_position(QPointF(PAD_X, PAD_Y));
    body_->add_child(label_);

    // The rolls at both ends: the left one stays, the right one rides the unrolling edge.
    auto roll = [this](const char* name) {
        auto* r = new engine::NinePatch;
        r->set_name(QLatin1String(name));
        r->set_texture_path(QLatin1String(ui_art::SCROLL_ROLL));
        r->set_patch_margins(QMarginsF(0, ui_art::ROLL_CAP, 0, ui_art::ROLL_CAP));
        add_child(r);
        return r;
    };
    left_ = roll("LeftEnd");
    end_ = roll("RightEnd");

    for (engine::Control* c :
         {static_cast<engine::Control*>(body_), static_cast<engine::Control*>(label_), end_, left_})
        c->set_mouse_filter(MouseFilter::Ignore);

    sfx_ = new engine::AudioPlayer;
    sfx_->set_name(QStringLiteral("SFX"));
    sfx_->set_stream(ui_art::sound("scroll_unroll"));
    sfx_->set_bus(QStringLiteral("SFX"));
    add_child(sfx_);
    latency_ = new engine::Timer;
    latency_->set_name(QStringLiteral("LatencyTimer"));
    latency_->set_one_shot(true);
    add_child(latency_);

    tween_ = new engine::Tween;
    tween_->set_name(QStringLiteral("Tween"));
    add_child(tween_);
    set_unroll(0.0);
    // Whoever hides it closes it.
    connect(this, &CanvasItem::visibility_changed, this, [this] {
        if (!is_visible()) queue_free();
    });
}

QFont ScrollPopup::text_font() {
    engine::Label probe;
    probe.set_font_family(QLatin1String(FONT_FAMILY));
    probe.set_font_size(FONT_PX);
    return probe.font();
}

void ScrollPopup::set_text(const QString& text, double max_width) {
    text_ = text;
    label_->set_autowrap(false);
    label_->set_text(text);
    QSizeF natural = label_->get_text_size();
    if (max_width > 0 && natural.width() > max_width) {
        label_->set_size(QSizeF(max_width, 0));
        label_->set_autowrap(true);
        // Wrapped lines rarely fill the limit: the parchment hugs the widest one.
        const QStringList lines = label_->get_lines();
        label_->set_autowrap(false);
        label_->set_text(lines.join(QLatin1Char('\n')));
        natural = label_->get_text_size();
    }
    label_->set_size(natural);
    relayout();
}

void ScrollPopup::set_label_width(double width) {
    label_->set_text(text_);
    label_->set_autowrap(true);
    label_->set_size(QSizeF(width, 0));
    label_->set_size(QSizeF(width, label_->get_text_size().height()));
    relayout();
}

void ScrollPopup::relayout() {
    const QSizeF text = label_->get_size();
    body_->set_size(QSizeF(text.width() + 2 * PAD_X, text.height() + 2 * PAD_Y));
    set_unroll(unroll_);
}

double ScrollPopup::unroll_duration() const {
    return sfx_->get_length() > 0 ? sfx_->get_length() : UNROLL_SECONDS;
}

QString ScrollPopup::get_text() const {
    return text_;
}

QSizeF ScrollPopup::body_size() const {
    return body_->get_size();
}

void ScrollPopup::set_unroll(double u) {
    unroll_ = std::clamp(u, 0.0, 1.0);
    const QSizeF full = body_->get_size();
    const double w = full.width() * unroll_;
    // The popup clips its children to its own size: widening it unrolls the parchment, with the
    // rolled end riding the edge.
    set_size(QSizeF(w, full.height()));
    end_->set_size(QSizeF(END_WIDTH, full.height()));
    // Rolled up, both rolls lie together at the left; the right one then rides the edge out.
    end_->set_position(QPointF(std::max(0.0, w - END_WIDTH), 0));
    left_->set_size(QSizeF(END_WIDTH, full.height()));
    left_->set_position(QPointF(0, 0));
}

void ScrollPopup::place() {
    const QSizeF screen(engine::GameView::DESIGN_WIDTH, engine::GameView::DESIGN_HEIGHT);
    const QPointF s = body_->get_scale();
    const QSizeF size(body_->get_size().width(), body_->get_size().height() * s.y());
    // Placed by its maker in its parent's frame; kept on screen in canvas coordinates.
    const bool at_origin = get_position() == QPointF();
    QPointF pos = get_global_position();
    if (at_origin) {
        pos = QPointF((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
    } else {
        pos.setX(pos.x() - std::max(0.0, pos.x() + size.width() - screen.width()));
        pos.setY(pos.y() - std::max(0.0, pos.y() + size.height() - screen.height()));
    }
    // Larger than the screen: its top-left stays on screen rather than being pulled off it.
    pos.setX(std::max(0.0, pos.x()));
    pos.setY(std::max(0.0, pos.y()));
    set_global_position(pos);
}

static double audio_latency(const engine::Node* n) {
    const engine::Node* g = n->get_node_or_null(QStringLiteral("/root/Global"));
    const QVariant v = g ? g->property("AUDIO_LATENCY") : QVariant();
    return v.isValid() ? v.toDouble() : 0.0;
}

void ScrollPopup::_ready() {
    if (started_) return;
    started_ = true;
    open();
}

engine::Task<> ScrollPopup::open() {
    // The unrolling keeps step with its sound, which starts only after the output latency.
    sfx_->play();
    const double latency = audio_latency(this);
    if (latency > 0) {
        latency_->start(latency);
        co_await engine::signal(latency_, &engine::Timer::timeout);
    } else {
        co_await engine::next_frame();
    }
    place();
    tween_->interpolate_property(this, "unroll", 0.0, 1.0, unroll_duration());
    tween_->start();
    co_await tween_->finished_event();
    unrolled_ = true;
}

void ScrollPopup::close() {
    hide();
    queue_free();
}

void ScrollPopup::_gui_input(engine::InputEvent& event) {
    if (event.type == engine::InputEvent::Type::MouseButton) {
        event.set_handled();
        close();
    }
}

// Leaving for a control on the parchment is not leaving: the hover moves from the popup to the
// control in one step, so the check waits a frame to see where the pointer went.
void ScrollPopup::_mouse_exited() {
    hovered_ = false;
    close_if_left();
}

void ScrollPopup::track_hover(engine::Control* child) {
    connect(child, &engine::Control::mouse_entered, this, [this] { child_hovered_ = true; });
    connect(child, &engine::Control::mouse_exited, this, [this] {
        child_hovered_ = false;
        close_if_left();
    });
}

engine::Task<> ScrollPopup::close_if_left() {
    if (popup_exclusive) co_return;
    co_await engine::next_frame();
    if (!hovered_ && !child_hovered_ && !popup_exclusive) close();
}

}  // namespace core
