/*
 * Keeps three source pictures and copies of them scaled for the window, and shows one as a
 * widget's cursor. New images or a new window scale rebuild the copies; the setters for shape,
 * visibility and the held click only change which cursor is wanted. Changes that can alter the
 * shown cursor end in apply(), which does nothing without a widget, so state may be set before
 * attach().
 */
#include "engine/MouseCursors.h"

#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
enum { DEFAULT = 0, SELECTED = 1, ATTACK = 2 };
}

void MouseCursors::set_images(const QImage& d, const QImage& s, const QImage& a) {
    source_[DEFAULT] = d;
    source_[SELECTED] = s;
    source_[ATTACK] = a;
    // scale_ is stored already divided, so it is multiplied back before update_for_scale divides
    // it again.
    update_for_scale(scale_ * SCALE_DIVISOR);
}

QImage MouseCursors::scale_image(const QImage& image, const QPointF& factor, int max_px) {
    if (image.isNull()) return {};
    // A 512x256 image with factor 1 and max_px 256 gets the limit 0.5 and becomes 256x128.
    const double limit = double(max_px) / std::max(image.width(), image.height());
    const double fx = std::min(factor.x(), limit), fy = std::min(factor.y(), limit);
    const int w = std::max(1, int(std::lround(image.width() * fx)));
    const int h = std::max(1, int(std::lround(image.height() * fy)));
    if (w == image.width() && h == image.height()) return image;
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void MouseCursors::update_for_scale(const QPointF& window_scale) {
    scale_ = window_scale / SCALE_DIVISOR;
    for (int i = 0; i < 3; ++i) scaled_[i] = scale_image(source_[i], scale_, MAX_PX);
    apply();
}

QImage MouseCursors::image(Qt::CursorShape shape) const {
    switch (shape) {
        case Qt::ArrowCursor:
            return scaled_[arrow_selected_ ? SELECTED : DEFAULT];
        case Qt::CrossCursor:
            return scaled_[SELECTED];
        case Qt::PointingHandCursor:
            return scaled_[ATTACK];
        default:
            return {};
    }
}

QCursor MouseCursors::cursor(Qt::CursorShape shape) const {
    const QImage img = image(shape);
    if (img.isNull()) return QCursor(shape);
    return QCursor(QPixmap::fromImage(img), hot_spot(shape).x(), hot_spot(shape).y());
}

QPoint MouseCursors::hot_spot(Qt::CursorShape shape) const {
    const QImage img = image(shape);
    if (img.isNull()) return {};
    // The attack hot spot counts pixels of the scaled picture, so it stays put whatever the scale.
    QPoint hot = ATTACK_HOT_SPOT;
    if (shape != Qt::PointingHandCursor) {
        // The gauntlet's fingertip moves with the picture's size.
        const int src = arrow_selected_ || shape == Qt::CrossCursor ? SELECTED : DEFAULT;
        const QSize from = source_[src].size();
        hot = from.isEmpty()
                  ? QPoint()
                  : QPoint(int(std::lround(GAUNTLET_HOT_SPOT.x() * double(img.width()) / from.width())),
                           int(std::lround(GAUNTLET_HOT_SPOT.y() * double(img.height()) / from.height())));
    }
    // A small picture can end before its hot spot: 25 in a picture 20 pixels wide becomes 19.
    return QPoint(std::clamp(hot.x(), 0, img.width() - 1), std::clamp(hot.y(), 0, img.height() - 1));
}

void MouseCursors::set_arrow_selected(bool selected) {
    if (selected == arrow_selected_) return;
    arrow_selected_ = selected;
    // Other shapes look the same with or without a held click; the flag waits until the arrow
    // returns.
    if (shape_ == Qt::ArrowCursor) apply();
}

void MouseCursors::set_mouse_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    apply();
}

void MouseCursors::attach(QWidget* widget) {
    widget_ = widget;
    apply();
}

void MouseCursors::set_shape(Qt::CursorShape shape) {
    if (shape == shape_) return;
    shape_ = shape;
    apply();
}

void MouseCursors::apply() {
    if (!widget_) return;
    widget_->setCursor(visible_ ? cursor(shape_) : QCursor(Qt::BlankCursor));
}

}  // namespace engine
