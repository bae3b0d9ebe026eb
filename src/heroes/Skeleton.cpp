/*
 * Builds a named node with an animation player as its child and finds that player again on
 * request.
 */
#include "heroes/Skeleton.h"

#include "engine/AnimationPlayer.h"
#include "engine/SceneRegistry.h"

namespace heroes {

GLOAM_REGISTER_CLASS(Skeleton);
GLOAM_REGISTER_SCENE("Heroes/HeroesAnimated/Skeleton", Skeleton);

Skeleton::Skeleton() {
    set_name(QStringLiteral("Skeleton"));
    add_to_group(QStringLiteral("noMaterial"));
    auto* player = new engine::AnimationPlayer;
    player->set_name(QStringLiteral("SkeletonAnimation"));
    add_child(player);
}

// Searches by name at each call, so the name must match the constructor's; null if no such player
// is found.
engine::AnimationPlayer* Skeleton::anim_player() const {
    return qobject_cast<engine::AnimationPlayer*>(get_node_or_null(QStringLiteral("SkeletonAnimation")));
}

}  // namespace heroes
