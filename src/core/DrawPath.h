#pragma once
#include <QVariantList>

#include "engine/PathLine.h"

namespace engine {
class PathFollower;
}

namespace core {

// The route a drawn loot card takes across the game board ("GameBoard/DrawPath"): a curve from
// scene data with one follower, "Follow", that the card rides from offset 0 to 1. It does nothing
// by itself and draws no line.
class DrawPath : public engine::PathLine {
    Q_OBJECT
    // Points of the curve: [x, y] or [x, y, in_x, in_y, out_x, out_y] (handles relative to the point).
    Q_PROPERTY(QVariantList points READ get_points WRITE set_points)

public:
    static constexpr const char* SCENE = "GameBoard/DrawPath";

    DrawPath();

    QVariantList get_points() const { return points_; }
    void set_points(const QVariantList& points);
    engine::PathFollower* follow() const { return follow_; }

    // A new path from its scene under `board` (the built-in curve when the scene has none).
    static DrawPath* make_under(engine::Node* board);

private:
    QVariantList points_;
    engine::PathFollower* follow_ = nullptr;
};

}  // namespace core
