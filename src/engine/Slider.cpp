/*
 * Turns pointer positions into a stepped value and draws the groove and grabber for it. Every
 * change of value or range passes through set_value(), which cleans the number, and redraws and
 * emits value_changed only if the result differs. Input and drawing use the same travel, the width
 * less one grabber, so the grabber's centre sits under the pointer until the ends or the step move
 * it.
 */
#include "engine/Slider.h"

#include <QPainter>
#include <cmath>

#include "engine/InputDispatcher.h"
#include "engine/PanelStyle.h"
#include "engine/Picture.h"

namespace engine {
namespace {
constexpr double GRABBER = 30.0;
}

// Steps count from the minimum, not from zero: with min 5 and step 10, 22 becomes 25. The clamp
// comes last, so a maximum off the grid can still be a value: 100 with step 40 rounds to 120 and
// is cut to 100. A maximum below the minimum counts as the minimum, since std::clamp needs ordered
// bounds.
double Slider::clean(double v) const {
    if (!std::isfinite(v)) v = min_;
    if (step_ > 0) v = min_ + std::round((v - min_) / step_) * step_;
    return std::clamp(v, min_, std::max(min_, max_));
}

// Changing a limit or the step cleans the current value again and may emit value_changed. Set the
// range before the value: 150 set while the maximum is 100 is stored as 100, and raising the
// maximum later does not restore it.
void Slider::set_min(double v) {
    min_ = v;
    set_value(value_);
}
void Slider::set_max(double v) {
    max_ = v;
    set_value(value_);
}
void Slider::set_step(double s) {
    step_ = std::max(0.0, s);
    set_value(value_);
}

void Slider::set_value(double v) {
    v = clean(v);
    if (v == value_) return;
    value_ = v;
    queue_redraw();
    emit value_changed(v);
}

double Slider::get_ratio() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0;
}

void Slider::set_value_from_local_x(double x) {
    if (!editable_) return;
    // At width 230 the travel is 200, so x 115 gives (115 - 15) / 200 = 0.5. The minimum of 1
    // avoids dividing by zero when the slider is no wider than the grabber.
    const double span = std::max(1.0, get_size().width() - GRABBER);
    set_value(min_ + std::clamp((x - GRABBER / 2) / span, 0.0, 1.0) * (max_ - min_));
}

void Slider::set_hovered(bool h) {
    if (h == hovered_) return;
    hovered_ = h;
    queue_redraw();
}

void Slider::_gui_input(InputEvent& e) {
    if (InputDispatcher::is_gesture_button(e)) {
        // Compared before grabbed_ is updated, because the lighter grabber needs a redraw even
        // when the value stays the same.
        if (grabbed_ != (e.pressed && editable_)) queue_redraw();
        grabbed_ = e.pressed && editable_;
        if (grabbed_) set_value_from_local_x(to_local(e.position).x());
    } else if (grabbed_ && e.is_motion()) {
        set_value_from_local_x(to_local(e.position).x());
    }
}

void Slider::draw(QPainter& painter) {
    const QSizeF size = get_size();
    if (size.isEmpty()) return;
    const QSizeF groove(size.width(), std::min(size.height(), 14.0));
    // The groove picture is kept until the size changes; the grabbers have a fixed size and colour
    // and are made once.
    if (!groove_ || groove_->size() != groove)
        groove_ = Picture::from_painter(
            groove,
            [groove](QPainter& p) {
                PanelStyle::panel(p, QRectF(QPointF(), groove), PanelStyle::STONE_DARK,
                                  PanelStyle::STONE_LIGHT, 6);
            },
            QStringLiteral("slider groove"));
    auto grabber = [](const QColor& fill) {
        return Picture::from_painter(
            QSizeF(GRABBER, GRABBER),
            [fill](QPainter& p) {
                PanelStyle::panel(p, QRectF(0, 0, GRABBER, GRABBER), fill, PanelStyle::PARCHMENT,
                                  GRABBER / 2);
            },
            QStringLiteral("slider grabber"));
    };
    if (!grabber_) grabber_ = grabber(PanelStyle::GOLD);
    if (!grabber_hot_) grabber_hot_ = grabber(PanelStyle::GOLD.lighter(125));
    draw_picture(painter, *groove_, QRectF(QPointF(0, (size.height() - groove.height()) / 2), groove));
    const double x = get_ratio() * (size.width() - GRABBER);
    draw_picture(painter, *(hovered_ || grabbed_ ? grabber_hot_ : grabber_),
                 QRectF(QPointF(x, (size.height() - GRABBER) / 2), QSizeF(GRABBER, GRABBER)));
}

}  // namespace engine
