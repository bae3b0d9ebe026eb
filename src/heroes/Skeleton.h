#pragma once
#include "engine/CanvasItem.h"

namespace engine {
class AnimationPlayer;
}

namespace heroes {

// The bones left standing when a figure burns away; its "SkeletonAnimation" player holds the
// collapse. It keeps its own material, so the figure's burn leaves it whole.
class Skeleton : public engine::CanvasItem {
    Q_OBJECT
public:
    Skeleton();
    engine::AnimationPlayer* anim_player() const;
};

}  // namespace heroes
