#pragma once
#include <QColor>
#include <QPainterPath>
#include <QVariantList>

#include "engine/CanvasItem.h"

namespace engine {

// A curve through points with optional Bezier handles; followers below it move along it. It is
// drawn only when it has a line width.
class PathLine : public CanvasItem {
    Q_OBJECT
    Q_PROPERTY(double line_width READ get_line_width WRITE set_line_width)
    Q_PROPERTY(QColor line_color READ get_line_color WRITE set_line_color)
    // The points as a list of [x, y] or [x, y, in_x, in_y, out_x, out_y], for scene data and saves.
    Q_PROPERTY(QVariantList points READ get_points WRITE set_points)

public:
    // `in` and `out` are the handles relative to the point, as curve editors give them.
    void add_point(const QPointF& at, const QPointF& in = {}, const QPointF& out = {});
    void clear_points();
    int get_point_count() const { return int(points_.size()); }
    QPointF get_point_position(int i) const;
    QPointF get_point_in(int i) const;
    QPointF get_point_out(int i) const;
    QVariantList get_points() const;
    // Entries that are not lists of two or six numbers are skipped.
    void set_points(const QVariantList& points);
    const QPainterPath& get_curve() const { return path_; }
    double get_length() const { return length_; }
    // The point and direction (degrees, clockwise from +x on screen) at a distance along the curve.
    QPointF position_at(double offset) const;
    double angle_at(double offset) const;
    // Both at once: finding the place on the curve is the costly part.
    QPointF position_at(double offset, double* angle) const;

    double get_line_width() const { return line_width_; }
    void set_line_width(double w);
    QColor get_line_color() const { return line_color_; }
    void set_line_color(const QColor& c);

    QRectF draw_bounds() const override;
    void draw(QPainter& painter) override;

signals:
    void curve_changed();

private:
    void rebuild();
    struct Point {
        QPointF at, in, out;
    };
    std::vector<Point> points_;
    QPainterPath path_;
    double length_ = 0.0;  // the curve's, measured once per change: a follower asks every frame
    double line_width_ = 0.0;
    QColor line_color_{0xd4, 0xa4, 0x3a};
};

}  // namespace engine
