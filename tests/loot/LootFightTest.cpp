/*
 * Checks two rules of a fight, using monsters and combats taken from the scene registry. A card's
 * blow hurts the monster and records the hero even without a fight, or when the fight is freed
 * meanwhile. The die rolled against a monster is looked up through the round's entries, in their
 * order.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "engine/SceneRegistry.h"
#include "heroes/Combat.h"
#include "heroes/Monster.h"
#include "loot/LootFixture.h"

namespace {

class LootFightTest : public loot_fixture::LootWorld {
protected:
    void SetUp() override {
        LootWorld::SetUp();
        start();
    }
    // EXPECT is used because ASSERT only works in functions returning void. A failed lookup
    // therefore comes back as null, and the caller has to assert on it.
    heroes::Monster* monster(engine::Node* parent) {
        auto* m = qobject_cast<heroes::Monster*>(engine::SceneRegistry::instance("Global/Monsters/Cultist"));
        EXPECT_NE(m, nullptr);
        if (m) parent->add_child(m);
        return m;
    }
};

TEST_F(LootFightTest, AMonsterDamagedByACardCreditsTheHeroAndAnEndedFightIsNotTold) {
    auto* m = monster(board);
    ASSERT_NE(m, nullptr);
    m->health = 5;
    auto* card = probe(party[0]->inventory(), "Sling");
    // No fight at all, then a fight freed while the blow lands: the monster still takes it.
    for (bool with_fight : {false, true}) {
        SCOPED_TRACE(with_fight);
        QPointer<heroes::Combat> combat;
        if (with_fight) {
            combat = qobject_cast<heroes::Combat*>(engine::SceneRegistry::instance("Global/GUI/Combat"));
            ASSERT_NE(combat, nullptr);
            board->add_child(combat);
            party[0]->set_fighting(combat);
        }
        const int before = m->health;
        const engine::Task<> t = card->attack_monster(m, party[0], "Cut", 1);
        // Freed after the attack call returns and before the wait below. In the first pass the
        // QPointer is null, so there is nothing to free.
        if (combat) combat->free();
        ASSERT_TRUE(run_until([&] { return t.is_done(); }, 3.0));
        EXPECT_EQ(m->health, before - 1);
        EXPECT_TRUE(m->heroes.contains(party[0]));
        // Both passes strike the same monster with the same hero, taking its health from 5 to 4 to
        // 3, so a count of 1 in the second pass also shows that the hero is not listed twice.
        EXPECT_EQ(m->heroes.count(party[0]), 1);
        // The effect is gone with the blow.
        for (engine::Node* c : m->get_children()) EXPECT_FALSE(c->inherits("heroes::HitEffect"));
    }
}

TEST_F(LootFightTest, TheDieRolledAgainstAMonsterIsThatOfTheFirstHeroTargetingIt) {
    auto* combat = qobject_cast<heroes::Combat*>(engine::SceneRegistry::instance("Global/GUI/Combat"));
    ASSERT_NE(combat, nullptr);
    board->add_child(combat);
    auto* a = monster(board);
    auto* b = monster(board);
    auto* die1 = add<engine::Node>(party[1], "D10");
    auto* die2 = add<engine::Node>(party[2], "D10");
    party[1]->set_rolling_d10(die1);
    party[2]->set_rolling_d10(die2);
    heroes::Combat::RoundEntry e0, e1, e2;
    e0.hero = party[0];  // no target yet
    e1.hero = party[1];
    e1.monster = a;
    e2.hero = party[2];
    e2.monster = a;
    combat->Round = {e0, e1, e2};
    EXPECT_EQ(loot::Loot::get_combat_roll(combat, a), die1);
    EXPECT_EQ(loot::Loot::get_combat_roll(combat, b), nullptr);
    EXPECT_EQ(loot::Loot::get_combat_roll(nullptr, a), nullptr);
    party[1]->set_rolling_d10(nullptr);
    EXPECT_EQ(loot::Loot::get_combat_roll(combat, a), nullptr);  // the first targeting hero rolls none
    combat->Round.clear();
}

}  // namespace
