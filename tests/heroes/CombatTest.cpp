// A fight round by round through the real input path: targeting, the combat die, the monster's
// blow and the hero's, deaths on either side, and a fight broken off from outside.
#include <gtest/gtest.h>

#include "heroes/CombatFixtures.h"
#include "heroes/DamageToken.h"

using combat_fixtures::CombatWorld;
using heroes::Combat;

namespace {

class CombatTest : public CombatWorld {};

// A miss: the monster strikes the hero, the round ends, and the next round begins with targeting.
TEST_F(CombatTest, MissedRollHurtsTheHeroAndTheFightGoesOn) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    heroes::Monster* rat = make_monster("Giant Rat", 3, hero->get_attack_value() + 4, 1);
    open_fight({rat});
    const int health = hero->health;
    target(rat);
    ASSERT_TRUE(reach(Combat::Phase::Rolling));
    EXPECT_EQ(hero->get_fighting(), combat.data());
    ASSERT_NE(die_of(hero), nullptr);
    EXPECT_EQ(die_of(hero)->to_make, 4);
    roll(hero, 2);
    ASSERT_TRUE(reach(Combat::Phase::Damage));
    accept_damage(hero);
    ASSERT_TRUE(run_until([&] { return combat->rounds() == 2 && combat->phase() == Combat::Phase::Targeting; }));
    EXPECT_EQ(hero->health, health - 1);
    EXPECT_EQ(record({"level", 1, "heroes", "Crusader", "combat", "miss"}), 1);
    EXPECT_EQ(record({"level", 1, "heroes", "Crusader", "combat", "hit"}), 0);
}

}  // namespace
