// The fight's own die once a choice weapon's panel was opened and put away: the die must still
// take its Accept, so that the round goes on.
#include <gtest/gtest.h>

#include <QPointer>

#include "core/GuiButton.h"
#include "engine/SceneRegistry.h"
#include "heroes/Combat.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/Monster.h"
#include "loot/ChoiceWeapon.h"
#include "loot/LootFixture.h"

namespace {

// Puts a hero, a monster and a combat on one board, then plays a choice weapon up to its open
// panel and cancels it. SetUp builds the fight in order: the combat joins the board first, then
// the monster enters it and the hero is set fighting. The test runs the same steps for two
// weapons, clicking the die's own button after the cancel and freeing card and die before the next
// pass.
class ChoicePanelDieTest : public loot_fixture::LootWorld {
protected:
    void SetUp() override {
        LootWorld::SetUp();
        start();
        combat = qobject_cast<heroes::Combat*>(engine::SceneRegistry::instance("Global/GUI/Combat"));
        ASSERT_NE(combat, nullptr);
        board->add_child(combat);
        monster = qobject_cast<heroes::Monster*>(engine::SceneRegistry::instance("Global/Monsters/Cultist"));
        ASSERT_NE(monster, nullptr);
        monster->set_position(QPointF(1400, 80));
        monster->set_scale(QPointF(0.45, 0.45));
        board->add_child(monster);
        monster->enter_combat(combat);
        combat->Monsters.append(monster.data());
        party[0]->set_fighting(combat);
    }
    void TearDown() override {
        // The pointer is null if SetUp stopped at its first assertion, hence the check; the
        // entries go before the base class tears its world down.
        if (combat) combat->Round.clear();
        LootWorld::TearDown();
    }

    QPointer<heroes::Combat> combat;
    QPointer<heroes::Monster> monster;
};

TEST_F(ChoicePanelDieTest, TheDieTakesItsAcceptAfterTheChoiceWasCancelled) {
    for (const char* path : {"Global/Loot/Flail", "Global/Loot/FlameWhip"}) {
        SCOPED_TRACE(path);
        auto* die = add<heroes::Dice>(board, "D10");
        die->set_sides(10);
        die->set_position(QPointF(700, 300));
        advance(0.1);
        die->die_roll = 10;
        party[0]->set_rolling_d10(die);
        heroes::Combat::RoundEntry e;
        e.hero = party[0];
        e.monster = monster;
        // Assigning a fresh list leaves one pairing, so the second weapon's pass does not add to
        // the first's.
        combat->Round = {e};
        int accepted = 0;
        // The lambda holds a reference to a local of this pass, which is sound because the die,
        // and the connection with it, is freed before the pass ends.
        QObject::connect(die, &heroes::Dice::on_Roll_accepted, die, [&accepted] { ++accepted; });

        auto* card = qobject_cast<loot::ChoiceWeapon*>(engine::SceneRegistry::instance(path));
        ASSERT_NE(card, nullptr);
        party[0]->inventory()->add_child(card);
        activate(0);
        drag_onto(card, monster);
        ASSERT_TRUE(run_until([&] { return card->is_card_enlarged() && !card->is_busy; }, 3.0));
        advance(0.1);
        close_popups();
        ASSERT_NE(card->panel(), nullptr);
        click(card->panel()->button("Cancel"));
        ASSERT_TRUE(run_until([&] { return !card->is_card_enlarged() && !card->is_busy; }, 3.0));
        advance(0.5);
        EXPECT_EQ(card->get_parent(), party[0]->inventory());

        heroes::DieButton* accept = die->button("Accept");
        ASSERT_NE(accept, nullptr);
        ASSERT_TRUE(accept->is_visible_in_tree());
        click(accept);
        advance(0.5);
        EXPECT_TRUE(die->accepted);
        // Exactly one signal: 0 would mean the click was lost, 2 that the roll was taken twice.
        EXPECT_EQ(accepted, 1);
        EXPECT_EQ(die->die_roll, 10);
        // A second choice on the taken die is refused: the face stands.
        EXPECT_FALSE(card->use_on_Monster(monster, true));
        card->free();
        die->free();
        advance(0.1);
    }
}

}  // namespace
