#include "loot/FlightTrail.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "core/SaveGame.h"

namespace loot {

namespace {
// The warm gold of torchlit coins, fading to ember.
const QColor HEAD(255, 226, 140);
const QColor TAIL(224, 102, 42);
}  // namespace

FlightTrail::FlightTrail() {
    set_name(QStringLiteral("fxTrail"));
    // An effect, not state: a card saved in flight comes back without it.
    add_to_group(QLatin1String(core::SaveGame::UNSAVED_GROUP));
    // Behind the card's face.
    set_z_index(-1);
    set_process(true);
}

void FlightTrail::_enter_tree() {
    engine::CanvasItem::_enter_tree();
    points_.clear();
}

void FlightTrail::_process(double delta) {
    for (Point& p : points_) p.age += delta;
    while (!points_.empty() && points_.front().age > KEEP_SECONDS) points_.pop_front();
    auto* parent = engine::CanvasItem::parent_item_of(this);
    const QPointF here = parent ? parent->get_global_transform().map(anchor_) : get_global_position();
    if (points_.empty() || QLineF(points_.back().global, here).length() > 2.0) points_.push_back({here, 0.0});
    // The bounds in the card's frame, so the drawn area follows the points as the card moves.
    QRectF box;
    const double pad = SPARK_RADIUS * 4;
    for (const Point& p : points_) {
        const QPointF l = to_local(p.global);
        box = box.united(QRectF(l.x() - pad, l.y() - pad, 2 * pad, 2 * pad));
    }
    bounds_ = box;
    queue_redraw();
}

void FlightTrail::draw(QPainter& painter) {
    if (points_.size() < 2) return;
    // The card's scale shrinks what it draws; the sparks keep their size on the canvas.
    const QTransform g = get_global_transform();
    const double s = std::max(0.05, std::sqrt(std::abs(g.determinant())));
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const Point& p : points_) {
        const double t = std::clamp(p.age / KEEP_SECONDS, 0.0, 1.0);
        const double r = SPARK_RADIUS * (1.0 - 0.7 * t) / s;
        QColor c;
        c.setRgbF(HEAD.redF() + (TAIL.redF() - HEAD.redF()) * t,
                  HEAD.greenF() + (TAIL.greenF() - HEAD.greenF()) * t,
                  HEAD.blueF() + (TAIL.blueF() - HEAD.blueF()) * t, 0.9 * (1.0 - t * t));
        const QPointF at = to_local(p.global);
        QRadialGradient glow(at, r);
        glow.setColorAt(0.0, c);
        c.setAlphaF(0.0);
        glow.setColorAt(1.0, c);
        painter.setBrush(glow);
        painter.drawEllipse(at, r, r);
    }
    painter.restore();
}

}  // namespace loot
