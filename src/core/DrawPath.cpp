/*
 * Builds a curve with one follower on it, from lists of numbers in the scene data or from two
 * built-in points. The factory creates the path, makes sure it has a curve, and only then hangs it
 * under the board with the follower at the start.
 */
#include "core/DrawPath.h"

#include "engine/Log.h"
#include "engine/PathFollower.h"
#include "engine/SceneRegistry.h"

namespace core {

GLOAM_REGISTER_CLASS(DrawPath);
GLOAM_REGISTER_SCENE("GameBoard/DrawPath", DrawPath);

namespace {
QPointF pair_at(const QVariantList& v, int i) {
    return QPointF(v.value(i).toDouble(), v.value(i + 1).toDouble());
}
}  // namespace

DrawPath::DrawPath() {
    set_name(QStringLiteral("DrawPath"));
    set_line_width(0);
    follow_ = new engine::PathFollower;
    follow_->set_name(QStringLiteral("Follow"));
    add_child(follow_);
}

void DrawPath::set_points(const QVariantList& points) {
    // The list is kept as given, including entries the loop rejects, so get_points returns exactly
    // what was set.
    points_ = points;
    clear_points();
    for (const QVariant& p : points) {
        const QVariantList v = p.toList();
        if (v.size() != 2 && v.size() != 6) {
            engine::Log::error(QStringLiteral("%1: a point of the curve needs 2 or 6 numbers, not %2")
                                   .arg(QLatin1String(SCENE))
                                   .arg(v.size()));
            continue;
        }
        // Two numbers give zero handles. [100, 50, -20, 0, 20, 0] gives the point (100, 50) with
        // handle (-20, 0) in and (20, 0) out.
        add_point(pair_at(v, 0), v.size() == 6 ? pair_at(v, 2) : QPointF(),
                  v.size() == 6 ? pair_at(v, 4) : QPointF());
    }
}

DrawPath* DrawPath::make_under(engine::Node* board) {
    if (!board) return nullptr;
    auto* path = qobject_cast<DrawPath*>(engine::SceneRegistry::instance(QLatin1String(SCENE)));
    if (!path) path = new DrawPath;
    if (path->get_point_count() < 2) {
        // From the loot stack at the right edge, over the map, down to the hero panel.
        path->add_point(QPointF(1800, 180), {}, QPointF(-300, -60));
        // With the handles added to their points, the curve's control points lie at (1500, 120)
        // and (680, 460).
        path->add_point(QPointF(380, 880), QPointF(300, -420), {});
    }
    board->add_child(path);
    path->follow()->set_unit_offset(0.0);
    return path;
}

}  // namespace core
