#pragma once
#include "engine/CanvasItem.h"

namespace engine {
class AnimationPlayer;
}

namespace heroes {

// The flash of a blow landing on a hero ("Global/GUI/Attack"): a burst that swells and fades.
// Its player holds one animation per kind of blow; "Impact" is the plain one.
class HitEffect : public engine::CanvasItem {
    Q_OBJECT
public:
    static constexpr double LENGTH = 0.45;
    static constexpr double SIZE = 320;
    HitEffect();
    engine::AnimationPlayer* player() const { return player_; }

private:
    engine::AnimationPlayer* player_ = nullptr;
};

}  // namespace heroes
