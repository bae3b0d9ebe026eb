/*
 * Turns pointer events into press, release and toggle signals, and paints the look that matches
 * the resulting flags. _gui_input routes events to press(), release() or cancel_press(), and down_
 * ties them together: a release without a press before it does nothing. Drawing prefers a set
 * picture and otherwise caches one painted picture per state.
 */
#include "engine/Button.h"

#include <QPainter>

#include "engine/InputDispatcher.h"
#include "engine/Label.h"
#include "engine/PanelStyle.h"
#include "engine/Picture.h"
#include "engine/ScrollBox.h"

namespace engine {

Button::Button() = default;

// Drops the painted pictures of all four states, because text and font size are baked into them.
// Hover, press and disable only select another state, so they just queue a redraw.
void Button::look_changed() {
    drawn_ = {};
    queue_redraw();
}

void Button::set_text(const QString& t) {
    text_ = t;
    look_changed();
}

void Button::set_font_size(int px) {
    font_size_ = std::clamp(px, 1, 512);
    look_changed();
}

void Button::set_disabled(bool d) {
    if (d == disabled_) return;
    disabled_ = d;
    // Drops a press in progress, so the later release() returns at its first check and does not
    // activate.
    if (d) down_ = false;
    queue_redraw();
}

void Button::set_pressed(bool p) {
    if (p == toggled_on_) return;
    toggled_on_ = p;
    look_changed();
    if (toggle_mode_) emit toggled(p);
}

void Button::set_picture(State s, std::shared_ptr<Picture> picture) {
    pictures_[size_t(s)] = std::move(picture);
    queue_redraw();
}

void Button::set_texture_normal(const QString& path) {
    texture_normal_ = path;
    set_picture(State::Normal, path.isEmpty() ? nullptr : Picture::load(path));
}

// The order is the priority: disabled wins over pressed, and pressed over hover.
Button::State Button::get_draw_state() const {
    if (disabled_) return State::Disabled;
    if (down_ || (toggle_mode_ && toggled_on_)) return State::Pressed;
    if (hovered_) return State::Hover;
    return State::Normal;
}

void Button::activate() {
    // Toggles first, so slots on pressed() already see the new state.
    if (toggle_mode_) set_pressed(!toggled_on_);
    emit pressed();
}

void Button::press() {
    if (disabled_ || down_) return;
    down_ = true;
    queue_redraw();
    emit button_down();
    if (action_ == ActionMode::Press) activate();
}

void Button::release(bool inside) {
    if (!down_) return;
    down_ = false;
    queue_redraw();
    emit button_up();
    emit released();
    // disabled_ is checked again because a slot on the two signals above may have disabled the
    // button.
    if (inside && !disabled_ && action_ == ActionMode::Release) activate();
}

void Button::cancel_press() {
    if (!down_) return;
    down_ = false;
    queue_redraw();
    emit button_up();
}

void Button::set_hovered(bool h) {
    if (h == hovered_) return;
    hovered_ = h;
    queue_redraw();
}

void Button::_gui_input(InputEvent& e) {
    // Wheel steps arrive as mouse button events, so they are caught before the press handling.
    // Without an enclosing ScrollBox they are dropped.
    if (e.type == InputEvent::Type::Drag || (e.type == InputEvent::Type::MouseButton && e.wheel_steps != 0)) {
        if (ScrollBox* box = ScrollBox::enclosing(this)) {
            if (e.type == InputEvent::Type::Drag) cancel_press();
            box->_gui_input(e);
        }
        return;
    }
    if (!InputDispatcher::is_gesture_button(e)) return;
    if (e.pressed) {
        press();
    } else if (e.was_long_press) {
        cancel_press();
    } else {
        release(has_global_point(e.position));
    }
}

void Button::paint_state(QPainter& p, const QSizeF& size, State s) const {
    QColor fill = PanelStyle::STONE_LIGHT, border = PanelStyle::GOLD, ink = PanelStyle::PARCHMENT;
    if (s == State::Hover) fill = fill.lighter(130), ink = QColor(0xff, 0xf5, 0xae);
    if (s == State::Pressed) fill = PanelStyle::STONE, border = PanelStyle::EMBER;
    if (s == State::Disabled)
        fill = PanelStyle::STONE, border = PanelStyle::STONE_LIGHT, ink = QColor(0x80, 0x78, 0x6c);
    const QRectF r(QPointF(), size);
    PanelStyle::panel(p, r, fill, border, std::min(size.height() / 3.0, 14.0));
    if (text_.isEmpty()) return;
    QFont f;
    f.setFamilies({Label::DEFAULT_FONT, QStringLiteral("DejaVu Serif")});
    f.setPixelSize(font_size_);
    f.setBold(true);
    const QRectF box = s == State::Pressed ? r.translated(0, 2) : r;
    Label::paint_text(p, box, {text_}, f, ink, 2, PanelStyle::STONE_DARK, Label::Align::Center,
                      Label::Align::Center);
}

void Button::draw(QPainter& painter) {
    const QSizeF size = get_size();
    if (size.isEmpty()) return;
    const State s = get_draw_state();
    const QRectF r(QPointF(), size);
    // A state without its own picture uses the Normal one, so setting just that bypasses
    // paint_state() for every state.
    if (const auto& pic = pictures_[size_t(s)] ? pictures_[size_t(s)] : pictures_[0]) {
        draw_picture(painter, *pic, r);
        return;
    }
    auto& drawn = drawn_[size_t(s)];
    // The cache is per state and repainted when the size differs.
    if (!drawn || drawn->size() != size)
        drawn = Picture::from_painter(
            size, [this, size, s](QPainter& p) { paint_state(p, size, s); }, QStringLiteral("button"));
    draw_picture(painter, *drawn, r);
}

}  // namespace engine
