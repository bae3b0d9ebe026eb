#pragma once
#include <QPointF>
#include <QVariantList>

#include "engine/PathLine.h"

namespace engine {
class PathFollower;
}

namespace board {

// A corridor between two map rooms: a curve with a follower ("Path") that the party's map
// figures ride along while they walk it.
class PathBase : public engine::PathLine {
    Q_OBJECT
    Q_PROPERTY(bool fwd_only READ is_fwd_only)

public:
    PathBase();

    // Whether the corridor is always walked from the start of its curve to its end.
    virtual bool is_fwd_only() const = 0;
    engine::PathFollower* path() const { return follower_; }
    double length() const { return get_length(); }

    // The curve's points in order, forwards or backwards (positions only: no handles).
    QVariantList point_list(bool forwards = true) const;
    // The positions of the points on the canvas.
    std::vector<QPointF> global_points() const;

private:
    engine::PathFollower* follower_ = nullptr;
};

}  // namespace board
