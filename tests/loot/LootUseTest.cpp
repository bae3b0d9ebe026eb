/*
 * Follows a card from meeting a target to the place where it ends up. For a drop to act, the
 * target's layer and the card's mask must share a bit, that bit picks a use method, and both
 * target and card must agree. The first tests ask these questions without dropping anything; the
 * later ones double-click, drag or deal cards. What happened is then read from the acted list of
 * Probe, the told list of Owner, and the card's parent and place.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "board/HeroSlot.h"
#include "board/HeroTab.h"
#include "engine/Area.h"
#include "heroes/DamageToken.h"
#include "heroes/LootToll.h"
#include "loot/LootFixture.h"
#include "scoring/GameStats.h"

using loot_fixture::Probe;

namespace {

class LootUseTest : public loot_fixture::LootWorld {
protected:
    void SetUp() override {
        LootWorld::SetUp();
        start();
    }

    struct Targets {
        board::HeroTab* tab = nullptr;
        board::HeroSlot* slot = nullptr;
        heroes::DamageToken* token = nullptr;
        loot_fixture::Target* room = nullptr;
        loot_fixture::Monster* monster = nullptr;
        heroes::LootToll* toll = nullptr;
        board::InventoryBar* bar = nullptr;
    };

    // One target of each kind, for the active hero (the tab is the second hero's).
    Targets targets() {
        Targets t;
        t.tab = panel->tab(1);
        t.slot = panel->hero_slot();
        t.token = new heroes::DamageToken;
        t.token->add_to_group("attack");
        party[0]->add_child(t.token);
        t.room = add<loot_fixture::Target>(board, "Room", core::UseBit::Room);
        t.monster = add<loot_fixture::Monster>(board, "Goblin");
        t.toll = new heroes::LootToll;
        // The card tried on these targets below is in group Weapon, so this toll has no reason of
        // its own to refuse it.
        t.toll->typeOR = {"Weapon"};
        party[0]->add_child(t.toll);
        t.bar = bar;
        return t;
    }

    // Whether a drop of `card` on `target` would act: the shared bits pick the use method, the
    // target answers, then the card's check call.
    static bool answer(loot::Loot* card, engine::Node* target, engine::Area* area) {
        // When nothing is shared there is no use method to pick, and the answer is no whatever the
        // target would say. A card whose mask is NONE is refused by the whole row of targets for
        // this reason.
        const uint32_t shared = area->get_collision_layer() & card->area2D()->get_collision_mask();
        return card->can_use_on(target, area, core::get_layer_method(card, shared));
    }
};

TEST_F(LootUseTest, WhereACardLiesAndWhoHoldsItSayWhichTargetsTakeIt) {
    const Targets t = targets();
    enum State { Held, HolderDead, Offered, Adding, Enlarged };
    struct Row {
        State state;
        uint32_t mask;
        // tab, hero slot, damage token, room, monster, toll, bar
        std::array<bool, 7> takes;
    };
    // A dead holder's card can still go to another hero's tab or onto a damage token, but not to
    // the hero slot, the room, the monster or the toll. The last row has the same mask as the
    // first and yet loses the hero slot, so that refusal does not come from the mask.
    const Row rows[] = {
        {Held, core::CardMask::IN_PLAY, {true, true, true, true, true, true, false}},
        {HolderDead, core::CardMask::INCAPACITATED, {true, false, true, false, false, false, false}},
        {Offered, core::CardMask::OFFERED, {true, true, false, false, false, false, true}},
        {Adding, core::CardMask::NONE, {false, false, false, false, false, false, false}},
        // Viewing is no use: the slot and the bar refuse it outright.
        {Enlarged, core::CardMask::IN_PLAY, {true, false, true, true, true, true, false}},
    };
    auto* owner = add<loot_fixture::Owner>(board, "Offer");
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.state));
        // The HolderDead row kills the first hero, and the rows after it need that hero alive, so
        // both values are put back on each pass.
        party[0]->health = party[0]->vitality;
        party[0]->is_dead = false;
        Probe* card = probe(r.state == Offered ? static_cast<engine::Node*>(owner) : party[0]->inventory(),
                            "Buckler", {"Weapon", "Armor", "target_HeroSlot", "target_Monster"});
        card->damage = true;
        // A LootSelection gives its cards this mask, but the bare Owner does not, so it is set by
        // hand.
        if (r.state == Offered) card->area2D()->set_collision_mask(core::CardMask::OFFERED);
        if (r.state == Adding) card->add_to_group("Adding");
        if (r.state == HolderDead) {
            party[0]->health = 0;
            party[0]->is_dead = true;
        }
        core::show_card(card);
        if (r.state == Enlarged) {
            card->enlarge_card();
            // Enlarging takes time, so the targets are asked only when the card reports that it is
            // done.
            ASSERT_TRUE(run_until([&] { return card->is_card_enlarged(); }, 2.0));
        }
        EXPECT_EQ(card->area2D()->get_collision_mask(), r.mask);
        // The order must match takes and NAMES, because one index runs through the three arrays. A
        // target added here needs its entry at the same place in the others.
        const std::array<std::pair<engine::Node*, engine::Area*>, 7> where = {{
            {t.tab, t.tab->hero_drop()},
            {t.slot, t.slot->area2D()},
            {t.token, t.token->area2D()},
            {t.room, t.room->area2D()},
            {t.monster, t.monster->area2D()},
            {t.toll, t.toll->area2D()},
            {t.bar, t.bar->area2D()},
        }};
        static const char* NAMES[] = {"tab", "slot", "token", "room", "monster", "toll", "bar"};
        for (size_t i = 0; i < where.size(); ++i)
            EXPECT_EQ(answer(card, where[i].first, where[i].second), r.takes[i]) << NAMES[i];
        if (r.state == Enlarged) {
            card->unenlarge_card();
            advance(1.0);
        }
        card->free();
        close_popups();
    }
}

TEST_F(LootUseTest, ATargetWithSeveralBitsHandsACardTheFirstUseItHasNotTheFirstItAnswersTo) {
    // A token that also takes toll payments: the damage bit comes first in the table.
    auto* target = add<loot_fixture::Target>(board, "Both", core::UseBit::Damage | core::UseBit::LootSlot);
    Probe* plain = probe(party[0]->inventory(), "Rope");
    Probe* armour = probe(party[0]->inventory(), "Helm");
    armour->damage = true;
    core::show_card(plain);
    core::show_card(armour);
    const uint32_t layer = target->area2D()->get_collision_layer();
    // Lacking the damage use is not answering no to it: the next bit's use is taken.
    EXPECT_EQ(core::get_layer_method(plain, layer), "use_on_LootSlot");
    // The two cards differ in the damage flag, which adds the Damage bit to use_bits, so the same
    // two-bit layer gives them different uses.
    EXPECT_EQ(core::get_layer_method(armour, layer), "use_on_Damage");
    EXPECT_FALSE(plain->has_use_method("use_on_Damage"));
    EXPECT_FALSE(plain->has_use_method("use_on_Loot"));
    EXPECT_TRUE(plain->has_use_method("use_on_Inventory"));
    // A mask without the damage bit never meets the damage use, whatever the card has.
    EXPECT_EQ(core::get_layer_method(armour, layer & ~core::UseBit::Damage), "use_on_LootSlot");
}

// ---- Double click ----

TEST_F(LootUseTest, ADoubleClickUsesTheCardOnTheFirstSituationThatTakesIt) {
    auto* combat = add<loot_fixture::Combat>(board, "Combat");
    auto* room = add<loot_fixture::Target>(board, "Room", core::UseBit::Room);
    room->set_position(QPointF(1500, 100));
    struct Case {
        const char* what;
        QStringList groups;
        bool resolving;
        // Monsters of the fight: name, whether it takes the card, whether it is a boss.
        std::vector<std::tuple<const char*, bool, bool>> monsters;
        QStringList acted;
    };
    const Case cases[] = {
        {"two monsters take it: the player chooses, the hero slot is next",
         {"target_HeroSlot"},
         false,
         {{"Goblin", true, false}, {"Orc", true, false}},
         {"HeroSlot"}},
        {"a monster and a boss take it: the monster",
         {},
         false,
         {{"Goblin", true, false}, {"Lich", true, true}},
         {"Monster:Goblin"}},
        {"only the boss takes it",
         {},
         false,
         {{"Goblin", false, false}, {"Lich", true, true}},
         {"Monster:Lich"}},
        {"the room being resolved comes first",
         {"target_HeroSlot"},
         true,
         {{"Goblin", true, false}},
         {"Room"}},
        {"a potion is never offered to the room", {"Potion", "target_HeroSlot"}, true, {}, {"HeroSlot"}},
        {"nothing takes it: nothing happens", {}, false, {{"Goblin", false, false}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        combat->Monsters.clear();
        std::vector<loot_fixture::Monster*> made;
        for (const auto& [name, takes, boss] : c.monsters) {
            auto* m = add<loot_fixture::Monster>(board, name);
            m->dying = !takes;
            if (boss) m->add_to_group("Boss");
            combat->Monsters.append(QVariant::fromValue<engine::Node*>(m));
            made.push_back(m);
        }
        // A case without monsters means no fight at all. That differs from the last case, where
        // there is a fight but its one monster refuses.
        party[0]->set_fighting(c.monsters.empty() ? nullptr : combat);
        party[0]->set_resolving(c.resolving ? room : nullptr);
        QStringList groups = c.groups;
        groups.append("target_Monster");
        Probe* card = probe(party[0]->inventory(), "Salt", groups);
        // Brings the panels up to date with the new card, which has to be visible before it can be
        // clicked.
        activate(0);
        ASSERT_TRUE(card->is_visible());
        // Two clicks in a row make the double click. At least a second and a half passes before
        // the next case clicks, so clicks of different cases do not pair up.
        click(card);
        click(card);
        advance(0.5);
        // Probe leaves check calls out of acted, so the list holds just the uses that were carried
        // out. One entry means that the search stopped at the first situation that took the card.
        EXPECT_EQ(card->acted, c.acted);
        // The fight lets go of its monsters before they are freed, or the list would be left with
        // pointers to dead nodes.
        combat->Monsters.clear();
        party[0]->set_fighting(nullptr);
        for (auto* m : made) m->free();
        card->free();
        activate(0);
    }
}

// ---- Offered cards ----

TEST_F(LootUseTest, ACardOfferedToTwoHeroesGoesOnlyToThemAndTheOwnerHearsOnceWhenItIsPlaced) {
    auto* owner = add<loot_fixture::Owner>(board, "Slain");
    owner->set_position(QPointF(900, 300));
    // The owner's answers follow the card's list as a monster's do; the targets' own rules do the rest.
    Probe* card = probe(owner, "Ruby", {}, "Treasure");
    // The numbers are places in the party: heroes 0 and 2 may take the card, hero 1 may not.
    card->heroes = {0, 2};
    card->set_scale(QPointF(0.28, 0.28));
    card->area2D()->set_collision_mask(core::CardMask::OFFERED);
    card->set_idle_home(QPointF());
    core::show_card(card);
    // Hero 1 is not on the list: the bar (which has no owner rule of a monster) refuses it for them.
    owner->allow = true;
    // This card lies under a plain node and not under the Owner, so the owner's allow flag plays
    // no part in the bar's answers.
    Probe* plain = probe(add<engine::Node>(board, "Loose"), "Topaz", {}, "Treasure");
    plain->heroes = {0, 2};
    activate(1);
    EXPECT_FALSE(bar->on_Loot_use_target(plain));
    activate(2);
    EXPECT_TRUE(bar->on_Loot_use_target(plain));
    // Being on the list is not enough: hero 2 is refused at health 0. The health is put back
    // because the same hero takes the Ruby next.
    party[2]->health = 0;
    EXPECT_FALSE(bar->on_Loot_use_target(plain));
    party[2]->health = party[2]->vitality;
    plain->free();

    // Taken through the hero slot: in the active hero's inventory, the owner told once, after it came to
    // rest.
    bool placed_before_told = false;
    // If told is still empty when the card reports its landing, the acting call to the owner came
    // later. Were the signal never sent, the flag would stay false and the test would fail.
    QObject::connect(card, &loot::Loot::loot_placed, card,
                     [&] { placed_before_told = owner->told.isEmpty(); });
    // Hero 2 is still the active one from the bar checks above, so the hero slot leads to that
    // hero's inventory.
    drag_onto(card, panel->hero_slot());
    ASSERT_TRUE(run_until([&] { return !owner->told.isEmpty(); }, 3.0));
    advance(0.5);
    EXPECT_EQ(owner->told, QStringList{"HeroSlot"});
    EXPECT_TRUE(placed_before_told);
    EXPECT_EQ(card->get_parent(), party[2]->inventory());
    EXPECT_TRUE(card->heroes.isEmpty());
    EXPECT_FALSE(card->is_in_group("Adding"));
    EXPECT_EQ(card->area2D()->get_collision_mask(), core::CardMask::IN_PLAY);
    EXPECT_EQ(card->acted, QStringList{"HeroSlot"});
}

TEST_F(LootUseTest, ACardGivenThroughATabGoesToThatHeroAndTheOwnerIsToldFirst) {
    auto* owner = add<loot_fixture::Owner>(board, "Display");
    owner->set_position(QPointF(900, 300));
    Probe* card = probe(owner, "Amber", {}, "Treasure");
    card->set_scale(QPointF(0.28, 0.28));
    card->area2D()->set_collision_mask(core::CardMask::OFFERED);
    core::show_card(card);
    bool held_when_told = true;
    owner->allow = true;
    // The tab is hero 1's while hero 0 is active; the card must go to the hero of the tab.
    drag_to_tab(card, 1);
    advance(1.0);
    held_when_told = card->get_parent() == party[1]->inventory();
    EXPECT_EQ(owner->told, QStringList{"HeroTab"});
    EXPECT_TRUE(held_when_told);
    // A refusing owner keeps the card: it flies back.
    Probe* kept = probe(owner, "Jet", {}, "Treasure");
    kept->set_scale(QPointF(0.28, 0.28));
    kept->set_position(QPointF(10, 10));
    kept->area2D()->set_collision_mask(core::CardMask::OFFERED);
    core::show_card(kept);
    // The owner now answers no to the check call, so the drop never reaches an acting use and
    // acted stays empty.
    owner->allow = false;
    drag_to_tab(kept, 1);
    advance(1.0);
    EXPECT_EQ(kept->get_parent(), owner);
    EXPECT_EQ(kept->get_position(), QPointF(10, 10));
    EXPECT_TRUE(kept->acted.isEmpty());
}

// ---- The deal into a room ----

TEST_F(LootUseTest, ACardDealtIntoARoomPassesTheMiddleAtThreeQuartersOfItsPlaceThenLands) {
    auto* room = add<engine::Control>(board, "Room");
    room->add_to_group("Room");
    Probe* card = probe(room, "Opal");
    card->set_visible(false);
    const QPointF pos(400, 120);
    const engine::Task<> t = card->draw_card_to_room(pos, QPointF(0.3, 0.3));
    // The task has already begun when the call returns, so the card is marked busy before the
    // clock moves.
    EXPECT_TRUE(card->is_busy);
    const std::array<QPointF, 4> pts = card->room_flight_points(pos);
    // For a place at x = 400 the flight passes 100, a quarter of the way, and 300, three quarters.
    EXPECT_DOUBLE_EQ(pts[2].x(), 300.0);
    EXPECT_DOUBLE_EQ(pts[1].x(), 100.0);
    EXPECT_DOUBLE_EQ(pts[0].y(), pts[2].y());
    // The start lies left of the room's edge by at least the card's width at the start scale, to
    // within one unit, so the card comes in from outside.
    EXPECT_LT(pts[0].x(), -card->get_size().width() * loot::Loot::ROOM_START_SCALE + 1);
    // After 0.25 s the card is still short of the second point. At 1 s it is at the third one in
    // its start scale, and 0.3 s later it has landed on its place.
    advance(0.25);
    EXPECT_GT(card->get_position().x(), pts[0].x());
    EXPECT_LT(card->get_position().x(), pts[1].x());
    advance(0.75);
    EXPECT_NEAR(card->get_position().x(), pts[2].x(), 2.0);
    EXPECT_NEAR(card->get_position().y(), pts[2].y(), 2.0);
    EXPECT_NEAR(card->get_scale().y(), loot::Loot::ROOM_START_SCALE, 0.01);
    advance(0.3);
    EXPECT_EQ(card->get_position(), pos);
    // One more short step lets the task itself finish once the card has arrived; scale, busy mark
    // and z index are checked after that.
    advance(1.0 / 30);
    EXPECT_TRUE(t.is_done());
    EXPECT_EQ(card->get_scale(), QPointF(0.3, 0.3));
    EXPECT_FALSE(card->is_busy);
    EXPECT_EQ(card->get_z_index(), 0);
}

}  // namespace
