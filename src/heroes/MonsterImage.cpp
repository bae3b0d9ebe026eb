/*
 * Draws a card turning about its vertical centre line: the setters store state and queue a redraw,
 * and draw derives the whole pose from the time.
 */
#include "heroes/MonsterImage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "engine/Picture.h"

namespace heroes {

MonsterImage::MonsterImage() {
    set_mouse_filter(MouseFilter::Ignore);
}

void MonsterImage::set_reverse(const QString& path) {
    reverse_ = path;
    // With an empty path, only the shade is drawn until edge-on.
    back_ = path.isEmpty() ? nullptr : engine::Picture::load(path);
    queue_redraw();
}

void MonsterImage::set_time(double t) {
    time_ = std::clamp(t, 0.0, 1.0);
    queue_redraw();
}

void MonsterImage::set_face_picture(std::shared_ptr<engine::Picture> p) {
    face_ = std::move(p);
    queue_redraw();
}

QRectF MonsterImage::draw_bounds() const {
    return QRectF(QPointF(), get_size());
}

void MonsterImage::draw(QPainter& painter) {
    const QSizeF sz = get_size();
    // 0.5..1.0 is half a turn: back face-on, edge-on at 0.75, face face-on.
    const double phase = std::clamp((time_ - 0.5) / 0.5, 0.0, 1.0);
    // The cosine is negative past edge-on, so the absolute value widens the face again: time 0.625
    // gives phase 0.25, width about 0.71.
    const double width = std::abs(std::cos(phase * M_PI));
    // Nothing is drawn around 0.75, which hides the swap of pictures.
    if (width < 0.01) return;
    const std::shared_ptr<engine::Picture>& pic = shows_back() ? back_ : face_;
    const QRectF dest(sz.width() * (1.0 - width) / 2.0, 0, sz.width() * width, sz.height());
    if (pic) draw_picture(painter, *pic, dest);
    // Turning away darkens it.
    if (width < 0.999) painter.fillRect(dest, QColor(0, 0, 0, int(120 * (1.0 - width))));
}

}  // namespace heroes
