/*
 * Keeps a list of points and the painter path built from them. Every change to the points ends in
 * rebuild(), which remakes the path, measures it and then announces the change. Position and angle
 * queries read only the built path and its stored length.
 */
#include "engine/PathLine.h"

#include <QPainter>
#include <array>
#include <cmath>

namespace engine {

void PathLine::add_point(const QPointF& at, const QPointF& in, const QPointF& out) {
    points_.push_back({at, in, out});
    rebuild();
}

void PathLine::clear_points() {
    points_.clear();
    rebuild();
}

QPointF PathLine::get_point_position(int i) const {
    return i >= 0 && i < get_point_count() ? points_[size_t(i)].at : QPointF();
}

QPointF PathLine::get_point_in(int i) const {
    return i >= 0 && i < get_point_count() ? points_[size_t(i)].in : QPointF();
}

QPointF PathLine::get_point_out(int i) const {
    return i >= 0 && i < get_point_count() ? points_[size_t(i)].out : QPointF();
}

QVariantList PathLine::get_points() const {
    QVariantList out;
    out.reserve(qsizetype(points_.size()));
    for (const Point& p : points_) {
        QVariantList e{p.at.x(), p.at.y()};
        // Handles only where there are any, so plain polylines stay short in saves.
        if (!p.in.isNull() || !p.out.isNull()) e << p.in.x() << p.in.y() << p.out.x() << p.out.y();
        out.append(QVariant(e));
    }
    return out;
}

void PathLine::set_points(const QVariantList& points) {
    points_.clear();
    for (const QVariant& v : points) {
        const QVariantList e = v.toList();
        if (e.size() != 2 && e.size() != 6) continue;
        // Zero-filled, so a two-number entry such as [10, 20] gets null handles.
        std::array<double, 6> n{};
        bool ok = true;
        for (qsizetype k = 0; k < e.size() && ok; ++k) {
            n[size_t(k)] = e[k].toDouble(&ok);
            ok = ok && std::isfinite(n[size_t(k)]);
        }
        if (!ok) continue;
        points_.push_back({{n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]}});
    }
    rebuild();
}

void PathLine::rebuild() {
    // Called while path_ still gives draw_bounds() the old area; canvas_changed() follows once the
    // new one is in place.
    bounds_changing();
    path_ = QPainterPath();
    for (size_t i = 0; i < points_.size(); ++i) {
        if (i == 0) {
            path_.moveTo(points_[0].at);
            continue;
        }
        const Point& a = points_[i - 1];
        const Point& b = points_[i];
        if (a.out.isNull() && b.in.isNull())
            path_.lineTo(b.at);
        else
            path_.cubicTo(a.at + a.out, b.at + b.in, b.at);
    }
    // Set before curve_changed goes out, because followers ask for the length and position in
    // response to it.
    length_ = path_.length();
    canvas_changed();
    queue_redraw();
    emit curve_changed();
}

QPointF PathLine::position_at(double offset) const {
    return position_at(offset, nullptr);
}

double PathLine::angle_at(double offset) const {
    double angle = 0.0;
    position_at(offset, &angle);
    return angle;
}

QPointF PathLine::position_at(double offset, double* angle) const {
    if (angle) *angle = 0.0;
    if (path_.elementCount() == 0) return {};
    // One point, or several on the same spot: there is a place but no direction, so the angle
    // stays 0.
    if (length_ <= 0) return path_.pointAtPercent(0);
    // Distances off either end stop there: 150 on a curve of length 100 gives its end.
    const double t = path_.percentAtLength(std::clamp(offset, 0.0, length_));
    // Qt measures angles counter-clockwise, hence the sign. A line going straight down reads 270
    // and gives -270, the same turn as 90 clockwise.
    if (angle) *angle = -path_.angleAtPercent(t);
    return path_.pointAtPercent(t);
}

void PathLine::set_line_width(double w) {
    bounds_changing();
    line_width_ = std::max(0.0, w);
    canvas_changed();
    queue_redraw();
}

void PathLine::set_line_color(const QColor& c) {
    line_color_ = c;
    queue_redraw();
}

QRectF PathLine::draw_bounds() const {
    if (line_width_ <= 0) return {};
    const double m = line_width_;
    // The control points' rectangle always encloses the curve and is cheaper than its exact
    // bounds. The pen reaches half its width past the path, so a full width of margin covers it.
    return path_.controlPointRect().adjusted(-m, -m, m, m);
}

void PathLine::draw(QPainter& painter) {
    if (line_width_ <= 0 || path_.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(line_color_, line_width_, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path_);
    painter.restore();
}

}  // namespace engine
