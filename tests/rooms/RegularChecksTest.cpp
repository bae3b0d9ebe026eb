// The regular rooms that test the party: the alchemist's potions, the bats, the cave-in, the
// crushing walls and the training yard, each built from its scene and played with scripted dice.
#include <gtest/gtest.h>

#include "core/Deck.h"
#include "engine/Button.h"
#include "rooms/RegularFixtures.h"
#include "rooms/regular/AlchemistLab.h"
#include "rooms/regular/BatSwarm.h"
#include "rooms/regular/CaveIn.h"
#include "rooms/regular/CombatTraining.h"
#include "rooms/regular/CrushingWall.h"

using heroes::Hero;

namespace {

class RegularChecks : public room_fixtures::RegularWorld {
protected:
    // Abilities away from their bounds, so that every change shows whole.
    void even_stats() {
        for (Hero* h : party) {
            h->strength = h->agility = h->intellect = 4;
            h->vitality = 6;
            h->set_stat_max(QStringLiteral("health"), 6);
            h->health = 6;
            h->luck = 0;
            h->xp = 0;
        }
    }
};

// Each face of the potion table changes its stat by its amount, with the line the player reads.
TEST_F(RegularChecks, TheAlchemistsPotionsFollowTheirTable) {
    even_stats();
    const struct {
        int face;
        const char* stat;
        int change;
        const char* line;
    } rows[] = {
        {1, "intellect", 1, "Crusader drank a potion and gained +1 intellect"},
        {2, "strength", -1, "Crusader drank a potion and lost -1 strength"},
        {3, "vitality", 1, "Crusader drank a potion and gained +1 vitality"},
        {4, "agility", -1, "Crusader drank a potion and lost -1 agility"},
        {5, "xp", 2, "Crusader drank a potion and gained +2 xp"},
        {6, "strength", 1, "Crusader drank a potion and gained +1 strength"},
        {7, "health", -3, "Crusader drank a potion and lost -3 health"},
        {8, "luck", 1, "Crusader drank a potion and gained +1 luck"},
        {9, "intellect", -1, "Crusader drank a potion and lost -1 intellect"},
        {10, "agility", 1, "Crusader drank a potion and gained +1 agility"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.face);
        even_stats();
        auto* room = scene_room<rooms::AlchemistLab>("Global/Rooms/AlchemistLab");
        ASSERT_NE(room, nullptr);
        enter(room);
        const int before = party[0]->stat(r.stat);
        const int other_xp = party[1]->xp;
        take_lines();
        click(room->right_button());
        accept(party[0], r.face);
        advance(0.5);
        EXPECT_EQ(party[0]->stat(r.stat), before);  // the change comes a second after the roll
        accept(party[1], 5);
        ASSERT_TRUE(run_until([&] { return left(room); }));
        EXPECT_EQ(party[0]->stat(r.stat), before + r.change);
        EXPECT_EQ(party[1]->xp, other_xp + 2);
        const QStringList lines = take_lines();
        EXPECT_TRUE(lines.contains(QLatin1String(r.line))) << lines.join(" | ").toStdString();
        EXPECT_EQ(resolved, 1);
        EXPECT_EQ(in_discard(room), 1);
        resolved = 0;
    }
}

// A potion that kills the last hero standing ends the game, and with it the round of potions:
// nobody rolls again, and the card still lets the map go on.
TEST_F(RegularChecks, ThePotionLoopStopsWhenTheGameIsOver) {
    even_stats();
    party[1]->health = 0;  // already fallen: not in the group
    party[1]->is_dead = true;
    party[0]->health = 3;
    auto* room = scene_room<rooms::AlchemistLab>("Global/Rooms/AlchemistLab");
    enter(room);
    click(room->right_button());
    accept(party[0], 7);
    ASSERT_TRUE(run_until([&] { return global->game_over; }));
    ASSERT_TRUE(run_until([&] { return resolved == 1; }));
    advance(3.0);
    EXPECT_EQ(die_of(party[0]), nullptr);
    EXPECT_EQ(die_of(party[1]), nullptr);
    EXPECT_EQ(room->leaves(), 1);
}

// Torches spare their bearers (and so does a bypass); everyone else is bitten. The reward comes
// when the act runs, which the last torch of the group starts by itself.
TEST_F(RegularChecks, BatsSpareTorchBearersAndBiteTheRest) {
    const struct {
        bool torch0, torch1, bypass1;
        int xp0, xp1;
        bool bitten1;
    } rows[] = {
        {true, false, false, 3, 0, true},
        {true, false, true, 3, 3, false},
        {true, true, false, 3, 3, false},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(n);
        even_stats();
        make_active(0);
        auto* room = scene_room<rooms::BatSwarm>("Global/Rooms/BatSwarm");
        room->set_name(QStringLiteral("Bats%1").arg(n++));
        enter(room);
        if (r.bypass1) room->bypassed.append(party[1]);
        take_lines();
        loot::Loot* t0 = give_loot(party[0], "Torch", QPointF(1500, 800));
        double_click(t0);
        advance(0.3);
        EXPECT_EQ(t0->get_parent(), static_cast<engine::Node*>(game->discard()));
        EXPECT_EQ(party[0]->xp, 0);  // not before the act
        EXPECT_TRUE(take_lines().contains(
            QStringLiteral("Crusader used a Torch to fend off a swarm of bats and gained 3 xp")));
        // A second torch from the same hero stays in its pack.
        loot::Loot* again = give_loot(party[0], "Torch", QPointF(1700, 800));
        double_click(again);
        advance(0.3);
        EXPECT_EQ(again->get_parent(), party[0]->inventory());
        if (r.torch1) {
            make_active(1);
            loot::Loot* t1 = give_loot(party[1], "Torch", QPointF(1500, 800));
            double_click(t1);
            advance(0.3);
            EXPECT_FALSE(room->right_button()->is_visible());  // the act started by itself
        } else {
            click(room->right_button());
        }
        if (r.bitten1) accept_damage(party[1]);
        ASSERT_TRUE(run_until([&] { return left(room); }));
        EXPECT_EQ(party[0]->xp, r.xp0);
        EXPECT_EQ(party[1]->xp, r.xp1);
        EXPECT_EQ(party[0]->health, 6);
        EXPECT_EQ(party[1]->health, r.bitten1 ? 6 - global->dungeon_level : 6);
        EXPECT_EQ(room->leaves(), 1);
        EXPECT_EQ(score("Room"), 3);
        EXPECT_EQ(score("Item Use"), 10);
        party[0]->inventory()->remove_child(again);
        again->free();
    }
}

class CheckRoomTest : public RegularChecks {
protected:
    void SetUp() override {
        RegularChecks::SetUp();
        even_stats();
    }
};

// The cave-in checks agility hero by hero: a pass earns 2 xp once per hero, a failure costs the
// dungeon level in health.
TEST_F(CheckRoomTest, TheCaveInRewardsEachPassAndHurtsEachFailure) {
    auto* room = scene_room<rooms::CaveIn>("Global/Rooms/CaveIn");
    room->xp_given = QStringList{QStringLiteral("Rogue")};  // rewarded on an earlier visit
    enter(room);
    EXPECT_EQ(party[0]->checking_ability, QStringList{QStringLiteral("agility")});
    take_lines();
    click(room->right_button());
    accept(party[0], 1);
    accept(party[1], 1);
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_EQ(party[0]->xp, 2);
    EXPECT_EQ(party[1]->xp, 0);  // a pass, but no second reward
    EXPECT_EQ(score("Room"), 2);
    EXPECT_EQ(take_lines().filter(QStringLiteral(" gained 2 xp for passing Cave In")),
              QStringList{QStringLiteral("Crusader gained 2 xp for passing Cave In")});

    auto* second = scene_room<rooms::CaveIn>("Global/Rooms/CaveIn");
    enter(second);
    click(second->right_button());
    accept(party[0], 10);
    accept_damage(party[0]);
    accept(party[1], 1);
    ASSERT_TRUE(run_until([&] { return left(second); }));
    EXPECT_EQ(party[0]->health, 6 - global->dungeon_level);
    EXPECT_EQ(party[1]->xp, 2);
    EXPECT_EQ(second->area2D()->get_collision_layer(), 0u);
}

// A Transmute Scroll before the act spares its user and starts the act; during the user's own
// check it turns the die to 1 and passes it. Either way there is one act and one leave.
TEST_F(CheckRoomTest, ATransmuteScrollSparesItsUserInTheCaveIn) {
    for (const bool during : {false, true}) {
        SCOPED_TRACE(during);
        even_stats();
        make_active(0);
        auto* room = scene_room<rooms::CaveIn>("Global/Rooms/CaveIn");
        room->set_name(during ? QStringLiteral("During") : QStringLiteral("Before"));
        enter(room);
        loot::Loot* scroll = give_loot(party[0], "Transmute Scroll", QPointF(1500, 800));
        if (during) {
            click(room->right_button());
            ASSERT_TRUE(run_until([&] { return die_of(party[0]) != nullptr; }));
            die_of(party[0])->die_roll = 10;  // failing, until the scroll changes it
            die_of(party[0])->update_num(0);
        }
        double_click(scroll);
        advance(0.2);
        EXPECT_EQ(scroll->get_parent(), static_cast<engine::Node*>(game->discard()));
        ASSERT_TRUE(run_until([&] { return die_of(party[1]) != nullptr; }));
        EXPECT_FALSE(room->right_button()->is_visible());
        EXPECT_EQ(die_of(party[0]), nullptr);  // spared, or passed
        accept(party[1], 10);
        // The item's forced pass while no die is out and the act runs: no second act.
        ASSERT_TRUE(run_until([&] { return party[1]->get_taking_damage() != nullptr; }));
        room->forced_pass();
        accept_damage(party[1]);
        ASSERT_TRUE(run_until([&] { return left(room); }));
        advance(1.0);
        EXPECT_EQ(die_of(party[0]), nullptr);
        EXPECT_EQ(party[0]->xp, 2);
        EXPECT_EQ(party[0]->health, 6);
        EXPECT_EQ(room->leaves(), 1);
        EXPECT_EQ(room->spins(), 1);
        EXPECT_TRUE(room->transmute.isEmpty());
    }
    EXPECT_EQ(score("Item Use"), 5);
}

// One strength check holds the walls for everyone or lets them close on everyone.
TEST_F(CheckRoomTest, TheCrushingWallPassesOrFailsTheWholeGroup) {
    for (const int face : {1, 10}) {
        SCOPED_TRACE(face);
        even_stats();
        make_active(1);
        auto* room = scene_room<rooms::CrushingWall>("Global/Rooms/CrushingWall");
        room->set_name(QStringLiteral("Wall%1").arg(face));
        enter(room);
        click(room->right_button());
        accept(party[1], face);
        EXPECT_EQ(die_of(party[0]), nullptr);  // only the active hero checks
        if (face == 10)
            for (Hero* h : party) accept_damage(h);
        ASSERT_TRUE(run_until([&] { return left(room); }));
        for (Hero* h : party) {
            EXPECT_EQ(h->xp, face == 1 ? 2 : 0);
            EXPECT_EQ(h->health, face == 1 ? 6 : 6 - global->dungeon_level);
        }
        EXPECT_EQ(global->active_hero, 1);  // the checker has the turn back
        EXPECT_EQ(room->leaves(), 1);
    }
}

// The scroll used while the check is out passes it; used before, it starts the act, which then
// passes unrolled. A forced pass never starts a second act.
TEST_F(CheckRoomTest, ATransmuteScrollHoldsTheCrushingWall) {
    for (const bool during : {false, true}) {
        SCOPED_TRACE(during);
        even_stats();
        make_active(0);
        auto* room = scene_room<rooms::CrushingWall>("Global/Rooms/CrushingWall");
        room->set_name(during ? QStringLiteral("During") : QStringLiteral("Before"));
        room->xp_given.clear();
        enter(room);
        loot::Loot* scroll = give_loot(party[0], "Transmute Scroll", QPointF(1500, 800));
        if (during) {
            click(room->right_button());
            ASSERT_TRUE(run_until([&] { return die_of(party[0]) != nullptr; }));
            die_of(party[0])->die_roll = 10;
            die_of(party[0])->update_num(0);
        }
        double_click(scroll);
        ASSERT_TRUE(run_until([&] { return left(room); }));
        advance(1.0);
        for (Hero* h : party) {
            EXPECT_EQ(h->xp, 2);
            EXPECT_EQ(h->health, 6);
        }
        EXPECT_EQ(die_of(party[0]), nullptr);
        EXPECT_EQ(room->leaves(), 1);
        EXPECT_EQ(room->spins(), 1);
        EXPECT_FALSE(room->transmute);
    }
}

// Any card but a skill buys one training per hero, worth the hero's lowest ability; the yard is
// left by itself once every hero of the group has trained.
TEST_F(CheckRoomTest, CombatTrainingTakesOneCardPerHeroButNoSkill) {
    party[0]->strength = 5;
    party[0]->agility = 3;  // the lowest
    party[0]->intellect = 4;
    party[1]->strength = party[1]->agility = party[1]->intellect = 5;
    party[1]->vitality = 2;
    auto* room = scene_room<rooms::CombatTraining>("Global/Rooms/CombatTraining");
    enter(room);
    EXPECT_FALSE(room->right_button()->is_visible());
    EXPECT_TRUE(room->left_button()->is_visible());
    loot::Loot* skill = give_loot(party[0], "Sneak Attack", QPointF(1300, 800));
    skill->add_to_group(QStringLiteral("Skill"));
    double_click(skill);
    advance(0.3);
    EXPECT_EQ(skill->get_parent(), party[0]->inventory());
    take_lines();
    loot::Loot* sword = give_loot(party[0], "Short Sword", QPointF(1500, 800));
    loot::Loot* shield = give_loot(party[0], "Buckler", QPointF(1700, 800));
    double_click(sword);
    advance(0.3);
    double_click(shield);
    advance(0.3);
    EXPECT_EQ(sword->get_parent(), static_cast<engine::Node*>(game->discard()));
    EXPECT_EQ(shield->get_parent(), party[0]->inventory());  // one training each
    EXPECT_EQ(party[0]->xp, 3);
    EXPECT_TRUE(take_lines().contains(QStringLiteral("Crusader gained 3 xp from combat training")));
    EXPECT_EQ(resolved, 0);
    make_active(1);
    loot::Loot* potion = give_loot(party[1], "Potion", QPointF(1500, 800));
    double_click(potion);
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_EQ(party[1]->xp, 2);
    EXPECT_EQ(room->leaves(), 1);
    EXPECT_EQ(score("Item Use"), 0);
}

}  // namespace
