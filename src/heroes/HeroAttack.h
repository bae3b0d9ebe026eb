#pragma once
#include <QString>

#include "engine/Task.h"

namespace engine {
class AnimationPlayer;
class Node;
}  // namespace engine

namespace heroes {

class Animated;
class Hero;

// A hero in a fight: joining it, the stance its figure stands in, the strike on a monster card
// and the idle flourishes. Every step is owned by the hero it concerns.
class HeroAttack {
public:
    static constexpr double UNIQUE_SECONDS = 15.0;
    // Animations a stance change leaves running until they end.
    static bool is_in_progress(const QString& animation);

    static void enter_combat(Hero& hero, engine::Node* combat);
    static engine::Task<> update_stance(Hero& hero);
    // Completes once the hit effect on the monster has ended; deals no damage.
    static engine::Task<> hero_attack(Hero& hero, engine::Node* monster);
    static engine::Task<> unique_flourish(Hero& hero);

    // The monster card's bounce under the blow; completes when it is over.
    static constexpr double BOUNCE_SECONDS = 0.6;
    static engine::Task<> bounce_monster(Hero& hero, engine::Node* monster);

    static Animated* figure(const Hero& hero);
    static engine::AnimationPlayer* figure_player(const Hero& hero);
};

}  // namespace heroes
