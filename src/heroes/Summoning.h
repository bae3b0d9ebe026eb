#pragma once
#include <QString>

namespace engine {
class Node;
}

namespace heroes {

class Combat;
class Hero;
class Monster;
class SpecialAbilty;

// What the summoning and the always-on abilities share: finding the icon's fight and hero,
// playing an icon's sound, and bringing a new monster card into a fight.
namespace summoning {

constexpr const char* SUMMON_SOUND = "summon_monster";
constexpr double SUMMON_PAUSE = 1.0;

// The fight the icon's monster entered; null outside a fight.
Combat* fight_of(const SpecialAbilty& icon);
// The hero the ability runs against: the one the fight handed the icon, else the hero of the
// round facing its monster (the active one first), else the active hero.
Hero* target_of(const SpecialAbilty& icon, Combat* fight);
// The game's active hero; null when there is none.
Hero* active_hero(const engine::Node* any);
// Plays `sound` on the icon's player of that name ("preSFX", "postSFX").
void play(SpecialAbilty& icon, const QString& player, const QString& sound);
// Whether a monster of that title fights in it.
bool fights_in(const Combat& fight, const QString& title);
// Joins the fight: listed, under MonsterPos, entered.
void join(Combat& fight, Monster& monster);
// Hides the card and takes it off the collision layers (no drop target while unseen); shown
// again by the next layout, it gets its layers back.
void hide_until_laid_out(Monster& monster);

}  // namespace summoning
}  // namespace heroes
