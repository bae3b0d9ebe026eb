#include "board/PathBase.h"

#include "engine/PathFollower.h"
#include "engine/SceneRegistry.h"

namespace board {

// Curves are saved with the corridor, since removals make corridors of their own.
GLOAM_REGISTER_CLASS(engine::PathLine, "points", "line_width", "line_color");
GLOAM_REGISTER_CLASS(engine::PathFollower, "offset", "rotate", "loop");
GLOAM_REGISTER_CLASS(PathBase);

PathBase::PathBase() {
    // A corridor joined through a removed room has a curve of its own: a save keeps it.
    add_to_group(QStringLiteral("Save"));
    follower_ = new engine::PathFollower;
    follower_->set_name(QStringLiteral("Path"));
    follower_->set_rotate(false);
    add_child(follower_);
}

QVariantList PathBase::point_list(bool forwards) const {
    QVariantList out;
    const int n = get_point_count();
    for (int k = 0; k < n; ++k) {
        const QPointF p = get_point_position(forwards ? k : n - 1 - k);
        out.append(QVariant(QVariantList{p.x(), p.y()}));
    }
    return out;
}

std::vector<QPointF> PathBase::global_points() const {
    std::vector<QPointF> out;
    for (int k = 0; k < get_point_count(); ++k) out.push_back(to_global(get_point_position(k)));
    return out;
}

}  // namespace board
