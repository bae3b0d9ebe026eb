#pragma once
#include <QColor>
#include <QPointF>
#include <deque>

#include "engine/CanvasItem.h"

namespace loot {

// Sparks left behind a card in flight. It keeps where the card's middle was on the canvas over the
// last moments and draws them fading, mapped back into the card's own frame every time it draws,
// so the trail stays where the card passed while the card turns and grows.
class FlightTrail : public engine::CanvasItem {
    Q_OBJECT
public:
    static constexpr double KEEP_SECONDS = 0.7;
    static constexpr double SPARK_RADIUS = 44.0;  // on the canvas, at the head of the trail

    FlightTrail();
    // Where the card's middle lies in the card's frame (the parent's rectangle centre).
    void set_anchor(const QPointF& local) { anchor_ = local; }
    int point_count() const { return int(points_.size()); }

    QRectF draw_bounds() const override { return bounds_; }
    void draw(QPainter& painter) override;

protected:
    void _process(double delta) override;
    void _enter_tree() override;

private:
    struct Point {
        QPointF global;
        double age = 0;
    };
    std::deque<Point> points_;
    QPointF anchor_;
    QRectF bounds_;
};

}  // namespace loot
