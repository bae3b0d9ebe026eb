#include "core/ScrollPopup.h"

#include <algorithm>

#include "engine/GameView.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Tween.h"

namespace core {

GLOAM_REGISTER_CLASS(ScrollPopup);
GLOAM_REGISTER_SCENE("Global/GUI/ScrollPopup", ScrollPopup);

static const char* PARCHMENT = "assets/art/common/textures/parchment.svg";

ScrollPopup::ScrollPopup() {
    set_name(QStringLiteral("ScrollPopup"));
    set_z_index(Z_ORDER);

    body_ = new engine::NinePatch;
    body_->set_name(QStringLiteral("TextScroll"));
    body_->set_texture_path(QString::fromLatin1(PARCHMENT));
    body_->set_patch_margins(QMarginsF(24, 24, 24, 24));
    add_child(body_);

    label_ = new engine::Label;
    label_->set_name(QStringLiteral("Label"));
    label_->set_font_family(QStringLiteral("EB Garamond"));
    label_->set_font_size(30);
    label_->set_font_color(QColor(0x3a, 0x24, 0x12));
    label_->set_autowrap(true);
    label_->set_position(QPointF(PAD_X, PAD_Y));
    body_->add_child(label_);

    // The rolled end: a darker roll of the same parchment riding the unrolling edge.
    auto* end = new engine::NinePatch;
    end->set_name(QStringLiteral("RightEnd"));
    end->set_texture_path(QString::fromLatin1(PARCHMENT));
    end->set_patch_margins(QMarginsF(8, 8, 8, 8));
    end->set_modulate(QColor(0xb0, 0x8a, 0x5a));
    end_ = end;
    add_child(end_);

    for (engine::Control* c :
         {static_cast<engine::Control*>(body_), static_cast<engine::Control*>(label_), end_})
        c->set_mouse_filter(MouseFilter::Ignore);

    tween_ = new engine::Tween;
    tween_->set_name(QStringLiteral("Tween"));
    add_child(tween_);
    set_unroll(0.0);
    // Whoever hides it closes it.
    connect(this, &CanvasItem::visibility_changed, this, [this] {
        if (!is_visible()) queue_free();
    });
}

void ScrollPopup::set_text(const QString& text, double max_width) {
    text_ = text;
    label_->set_autowrap(false);
    label_->set_text(text);
    QSizeF natural = label_->get_text_size();
    if (max_width > 0 && natural.width() > max_width) {
        label_->set_size(QSizeF(max_width, 0));
        label_->set_autowrap(true);
        natural = label_->get_text_size();
        // Wrapped lines rarely fill the limit: the parchment hugs the widest one.
        const QStringList lines = label_->get_lines();
        label_->set_autowrap(false);
        label_->set_text(lines.join(QLatin1Char('\n')));
        natural = label_->get_text_size();
    }
    label_->set_size(natural);
    body_->set_size(QSizeF(natural.width() + 2 * PAD_X, natural.height() + 2 * PAD_Y));
    set_unroll(unroll_);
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
    end_->set_position(QPointF(w - END_WIDTH, 0));
    end_->set_visible(unroll_ < 1.0);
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

void ScrollPopup::_enter_tree() {
    if (started_) return;
    started_ = true;
    open();
}

engine::Task<> ScrollPopup::open() {
    // The unrolling keeps step with its sound, which starts only after the output latency.
    const double latency = audio_latency(this);
    if (latency > 0) {
        co_await engine::delay(this, latency);
    } else {
        co_await engine::next_frame();
    }
    place();
    tween_->interpolate_property(this, "unroll", 0.0, 1.0, UNROLL_SECONDS);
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

// The parts of the parchment ignore the mouse, so leaving the popup is leaving its rectangle.
void ScrollPopup::_mouse_exited() {
    if (popup_exclusive) return;
    close();
}

}  // namespace core
