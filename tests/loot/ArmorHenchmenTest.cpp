/*
 * Tests armour and henchmen as real loot scenes in a running game, from arriving in an inventory
 * to being spent on a blow. Cards are built from their scene paths, and blows go through the
 * hero's own damage method, so card, token and discard pile work together as in play. Card effects
 * on abilities are read in two steps: the passive modifiers are gathered again, then the ability
 * level or modifier is asked for. Some tests run several rows on the same party, so they restore
 * values or free the cards between rows.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

#include "engine/PackedScene.h"
#include "engine/SceneRegistry.h"
#include "heroes/DamageToken.h"
#include "loot/Armor.h"
#include "loot/Henchmen.h"
#include "loot/LootFixture.h"
#include "scoring/PlayerData.h"
#include "support/RunInPlay.h"

using heroes::Hero;

namespace {

// Adds to the loot world the three steps these tests repeat: making a card, raising a blow, and
// handing a card over.
class ArmorHenchmenTest : public loot_fixture::LootWorld {
protected:
    void SetUp() override {
        LootWorld::SetUp();
        start();
    }
    // Builds a card from its scene and gives it to the parent, which then owns it. Placing it
    // straight into an inventory skips the effects of taking it in; tests that need those put it
    // on the board and use the give helper.
    template <class T = loot::Loot>
    T* card(const QString& path, engine::Node* parent) {
        auto* c = qobject_cast<T*>(engine::SceneRegistry::instance(path));
        EXPECT_NE(c, nullptr) << path.toStdString();
        if (c) parent->add_child(c);
        return c;
    }
    // The hero's blow, waiting on its token; the token shown for the hero.
    heroes::DamageTokenBase* pending(Hero* h, int amount, bool attack, engine::Task<>& t) {
        // The task goes out through the reference because the return value is the token. The
        // caller has to declare it outside and keep it for as long as the token waits.
        t = h->take_damage(amount, attack);
        // The first step lets the blow open its token and any hint. The second, after the popups
        // are closed, lets the token settle before it is returned; the result is null if no damage
        // is pending.
        advance(0.2);
        close_popups();
        advance(0.1);
        return qobject_cast<heroes::DamageTokenBase*>(h->get_taking_damage());
    }
    // Takes the card into the hero's inventory the way a drawn or traded card arrives.
    void give(Hero* h, loot::Loot* c) {
        // Runs the full arrival, including bonuses and curses, and waits at most 3 seconds for it.
        const engine::Task<> t = h->add_to_inventory(c);
        ASSERT_TRUE(run_until([&] { return !t.is_pending(); }, 3.0));
    }
};

// Chain mail worth 2 is used on blows of 3 and 2. The first leaves 1 to be accepted by click, the
// second nothing, so its token accepts itself. The card is discarded in both cases.
TEST_F(ArmorHenchmenTest, ArmourTakesItsValueOffTheBlowAndAtZeroTheBlowIsAccepted) {
    for (const auto& [amount, left] : {std::pair{3, 1}, std::pair{2, 0}}) {
        SCOPED_TRACE(amount);
        auto* mail = card("Global/Loot/ChainMail", party[0]->inventory());
        ASSERT_EQ(mail->armor_value, 2);
        // The hero has to be the active one, so that its inventory and token can be reached by
        // dragging.
        activate(0);
        const int health = party[0]->health;
        engine::Task<> t;
        // Held weakly: a blow taken down to 0 is accepted at once and its token goes.
        const QPointer<heroes::DamageTokenBase> token = pending(party[0], amount, true, t);
        ASSERT_NE(token, nullptr);
        drag_onto(mail, token);
        advance(0.1);
        EXPECT_EQ(mail->get_parent(), static_cast<engine::Node*>(game->discard()));
        if (left > 0) {
            ASSERT_NE(token, nullptr);
            EXPECT_EQ(token->get_amount(), left);
            EXPECT_FALSE(token->accepted);
            click(token);
        } else {
            // The token may be gone already or still be leaving; both are right as long as it was
            // accepted.
            EXPECT_TRUE(!token || token->accepted);
        }
        ASSERT_TRUE(run_until([&] { return t.is_done(); }, 5.0));
        EXPECT_EQ(party[0]->health, health - left);
        // Undoes the point lost in the first round, so that the second starts from the same
        // health.
        party[0]->health = health;
    }
}

// The bonus belongs to the card's first arrival in a run, not to each new holder. The card carries
// a mark for this, which has to survive trading and saving, or agility could be gained again and
// again.
TEST_F(ArmorHenchmenTest, StatArmourGivesItsBonusOnceInARunAndKeepsThatThroughASave) {
    auto* boots = card<loot::StatArmor>("Global/Loot/BootsOfAgility", board);
    ASSERT_NE(boots, nullptr);
    // Both values are taken before the first arrival: the first hero should end one point up, the
    // second unchanged.
    const int a0 = party[0]->agility, a1 = party[1]->agility;
    give(party[0], boots);
    EXPECT_EQ(party[0]->agility, a0 + 1);
    EXPECT_TRUE(boots->taken);
    EXPECT_TRUE(boots->is_in_group("Save"));
    // Traded on and back: nobody gains again.
    activate(0);
    // Trades through the second hero's tab, as a player would, so this way in is covered as well
    // as the direct one.
    drag_to_tab(boots, 1);
    advance(1.0);
    ASSERT_EQ(boots->get_parent(), party[1]->inventory());
    give(party[0], boots);
    EXPECT_EQ(party[1]->agility, a1);
    EXPECT_EQ(party[0]->agility, a0 + 1);

    // Rebuilt from a save, the card knows and rejoins the saved cards when it is ready.
    // Packed as a save packs a card: itself, its parts rebuilt by its scene.
    const engine::Value packed = engine::PackedScene::pack(boots, [](const engine::Node*) { return false; });
    // The unpacked card has no parent yet, so the pointer owns it until the board takes it over
    // below.
    std::unique_ptr<engine::Node> back(engine::PackedScene::unpack(packed));
    auto* again = qobject_cast<loot::StatArmor*>(back.get());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->taken);
    board->add_child(back.release());
    // The group is checked after the card has entered the tree, since joining it again is part of
    // becoming ready.
    EXPECT_TRUE(again->is_in_group("Save"));
    const int before = party[2]->agility;
    // A third hero is used because it has never held the boots; without the restored mark it would
    // gain the point.
    give(party[2], again);
    EXPECT_EQ(party[2]->agility, before);
}

// The rows show two opposite rules. The intellect helm goes to the highest value, so 5, 4, 6 picks
// the third hero. Luck and vitality armour goes to the lowest, so 3, 1, 2 picks the second. A tie
// goes to the earlier hero in the list.
TEST_F(ArmorHenchmenTest, StatArmourGoesToTheHeroItHelpsMostWhenLootIsShared) {
    struct Hero3 {
        QString primary;
        int value;
    };
    struct Row {
        const char* path;
        QString stat;
        std::vector<Hero3> heroes;  // the first is the hero whose turn it is
        int pick;
    };
    // In the second row the third hero has intellect as its primary ability but just equals the
    // first hero's 5, so the first keeps the helm. In the last row the two heroes at 4 tie and the
    // earlier one is picked.
    const Row rows[] = {
        {"Global/Loot/HelmOfIntellect",
         "intellect",
         {{"strength", 5}, {"intellect", 4}, {"intellect", 6}},
         2},
        {"Global/Loot/HelmOfIntellect",
         "intellect",
         {{"strength", 5}, {"intellect", 4}, {"intellect", 5}},
         0},
        {"Global/Loot/LuckyShield", "luck", {{"strength", 2}, {"agility", 2}}, 0},
        {"Global/Loot/LuckyShield", "luck", {{"strength", 3}, {"agility", 1}, {"agility", 2}}, 1},
        {"Global/Loot/BreastplateOfVitality",
         "vitality",
         {{"strength", 6}, {"agility", 4}, {"agility", 4}},
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        auto* armour = card(r.path, board);
        ASSERT_NE(armour, nullptr);
        QList<engine::Node*> sharing;
        for (size_t i = 0; i < r.heroes.size(); ++i) {
            Hero* h = party[int(i)];
            // The primary ability is put in front of the usual three, and its second mention is
            // then removed, so that it leads the list and appears once.
            h->ability_order = {r.heroes[i].primary, "strength", "agility", "intellect"};
            h->ability_order.removeDuplicates();
            h->setProperty(r.stat.toLatin1(), r.heroes[i].value);
            sharing.append(h);
        }
        EXPECT_EQ(armour->on_divide_loot(sharing, 0), r.pick);
        // Freed by hand, because the pick is just an index and nobody has taken the card from the
        // board.
        armour->free();
    }
}

// The curse costs as much experience as the level number, here 3. A hero who cannot pay in full
// keeps the experience and loses a point of intellect instead.
TEST_F(ArmorHenchmenTest, CursedArmourCostsTheLevelInExperienceOrAPointWhenExperienceIsShort) {
    global->dungeon_level = 3;
    struct Row {
        int xp, intellect;
        int xp_after, intellect_after;
    };
    // 5 pays down to 2, and exactly 3 is still enough and leaves 0. With 2 the experience stays
    // and intellect drops from 4 to 3; the last row shows that intellect does not fall below 1.
    const Row rows[] = {{5, 4, 2, 4}, {3, 4, 0, 4}, {2, 4, 2, 3}, {0, 1, 0, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.xp);
        party[0]->xp = r.xp;
        party[0]->intellect = r.intellect;
        auto* helm = card("Global/Cursed/CursedHelm", board);
        ASSERT_NE(helm, nullptr);
        EXPECT_TRUE(helm->is_in_group("Cursed"));
        give(party[0], helm);
        // The curse may still be at work after the card has arrived, so time is given before the
        // values are read.
        advance(1.0);
        EXPECT_EQ(party[0]->xp, r.xp_after);
        EXPECT_EQ(party[0]->intellect, r.intellect_after);
        helm->free();
    }
}

// The henchmen are held by the second hero while the first one's level is read, which shows that
// the lending crosses the group. A henchman sets a minimum instead of adding: the cobra lifts 3 to
// 6, and the bear beside it does not raise that further.
TEST_F(ArmorHenchmenTest, HenchmenLendTheWholeGroupTheirMinimumsAndTheHighestCounts) {
    struct Row {
        QStringList held_by_second;  // henchmen the second hero holds
        int agility;                 // the first hero's own agility
        int level;
    };
    const Row rows[] = {
        {{}, 3, 3},
        {{"CharmedCobra"}, 3, 6},
        {{"CharmedCaveBear", "CharmedCobra"}, 3, 6},
        {{"CharmedCaveBear"}, 5, 5},  // a minimum below the own value changes nothing
        {{"Dwarf"}, 3, 3},            // another ability
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.held_by_second.join(",").toStdString());
        QList<loot::Loot*> made;
        for (const QString& n : r.held_by_second)
            made.append(card("Global/Loot/" + n, party[1]->inventory()));
        // The gathering has to follow both the new cards and the new agility, since the level is
        // read from what it found.
        party[0]->agility = r.agility;
        party[0]->get_passive_mods();
        EXPECT_EQ(party[0]->get_ability_level("agility"), r.level);
        // Cards left behind would go on lending their minimums in the next row.
        for (loot::Loot* c : made) c->free();
    }
}

// Both cards sit with the second hero and are then looked for on two others. The sellsword gives 1
// to both, the retainer gives 1 to the aristocrat and 0 to the first hero.
TEST_F(ArmorHenchmenTest, ASellswordFightsForTheGroupAndAnAristocratsOnlyForTheAristocrat) {
    Hero* aristocrat = testing_support::dealt_hero(game, "Aristocrat");
    ASSERT_NE(aristocrat, nullptr);
    testing_support::join_party(global, aristocrat);
    aristocrat->set_maproom(maproom);
    for (const auto& [path, for_all] :
         {std::pair{"Global/Loot/Sellsword", true}, std::pair{"Global/Loot/HouseRetainer", false}}) {
        SCOPED_TRACE(path);
        auto* s = card(path, party[1]->inventory());
        for (Hero* h : {party[0], aristocrat}) {
            h->get_passive_mods();
            // The bonus is looked up under the card's title among the passive modifiers, so a
            // bonus from another source is not mistaken for it.
            const int bonus = h->get_mod("av_mods", int(heroes::HeroDuration::PASSIVE), s->title);
            EXPECT_EQ(bonus, (for_all || h == aristocrat) ? 1 : 0) << h->get_name().toStdString();
        }
        s->free();
    }
}

// A refused henchman has to come back whole, and the hint must be remembered in the player's
// profile, so that later refusals pass without it. The same card then stops an attack completely,
// whatever its size.
TEST_F(ArmorHenchmenTest, AHenchmanBlocksAWholeAttackButIsRefusedByATrapWithItsHintOnce) {
    // Hints are switched on explicitly, because the first half of the test depends on one being
    // shown.
    global->HINTS_ON = true;
    auto* dwarf = card("Global/Loot/Dwarf", party[0]->inventory());
    activate(0);
    const int health = party[0]->health;
    // A trap: refused while it hovers and on the drop; the hint comes once.
    engine::Task<> trap;
    heroes::DamageTokenBase* token = pending(party[0], 2, false, trap);
    ASSERT_NE(token, nullptr);
    auto* profile = qobject_cast<scoring::PlayerData*>(global->get_node("PlayerData"));
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(profile->has_hint("Henchmen"));
    // Two drops on the same token: after both the card lies in the inventory again, but they are
    // turned back in different ways.
    for (int i = 0; i < 2; ++i) {
        drag_onto(dwarf, token);
        advance(0.5);
        close_popups();
        EXPECT_EQ(dwarf->get_parent(), party[0]->inventory());
        EXPECT_TRUE(profile->has_hint("Henchmen"));
    }
    // The first time the hint sends the card back while it hovers; the second drop is refused.
    EXPECT_EQ(prints().count("Unable to use Dwarf on Damage"), 1);
    click(token);
    ASSERT_TRUE(run_until([&] { return trap.is_done(); }, 5.0));
    EXPECT_EQ(party[0]->health, health - 2);

    // An attack: the henchman is spent and nothing gets through.
    engine::Task<> attack;
    // A blow of 5 is larger than the trap, to show that the henchman does not merely take off a
    // fixed amount.
    token = pending(party[0], 5, true, attack);
    ASSERT_NE(token, nullptr);
    drag_onto(dwarf, token);
    ASSERT_TRUE(run_until([&] { return attack.is_done(); }, 5.0));
    EXPECT_EQ(dwarf->get_parent(), static_cast<engine::Node*>(game->discard()));
    // Still just the trap's 2 points are missing.
    EXPECT_EQ(party[0]->health, health - 2);
}

// The holder's death is brought about by a real blow, not by setting it dead, so the passing on of
// the card is part of what runs. The heir must gain the henchman's help as well as the card
// itself.
TEST_F(ArmorHenchmenTest, ADeadHoldersHenchmanJoinsTheFirstLivingHeroAndStillHelps) {
    auto* dwarf = card("Global/Loot/Dwarf", party[1]->inventory());
    party[0]->strength = 2;
    party[1]->health = 1;
    engine::Task<> t = party[1]->take_damage(5, true);
    // A lethal hit can ask for more than one acceptance and can open popups in between. The loop
    // therefore keeps closing and pressing for up to 20 rounds of half a second, and stops as soon
    // as the blow is done.
    for (int i = 0; i < 20 && !t.is_done(); ++i) {
        advance(0.5);
        close_popups();
        if (auto* token = qobject_cast<heroes::DamageTokenBase*>(party[1]->get_taking_damage()))
            token->_on_Damage_pressed();
    }
    ASSERT_TRUE(run_until([&] { return t.is_done(); }, 10.0));
    EXPECT_TRUE(party[1]->is_dead);
    EXPECT_EQ(dwarf->get_parent(), party[0]->inventory());
    party[0]->get_passive_mods();
    // The first hero's own strength is 2, so the 5 can only come from the dwarf it has inherited.
    EXPECT_EQ(party[0]->get_ability_level("strength"), 5);
}

}  // namespace
