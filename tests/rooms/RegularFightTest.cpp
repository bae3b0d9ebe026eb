// The regular rooms that end in a fight, through the room base's combat seam.
#include <gtest/gtest.h>

#include "core/Deck.h"
#include "engine/Button.h"
#include "heroes/Combat.h"
#include "heroes/Monster.h"
#include "rooms/RegularFixtures.h"
#include "rooms/regular/Encounter.h"
#include "rooms/regular/GolemRubyEyes.h"

namespace {

// What the combat seam was asked for.
struct FightCall {
    int count = 0, mod = 0;
    QStringList monsters;
    int music_levels = 0;
    QStringList music;
};
std::vector<FightCall> calls;

engine::Task<bool> staged_fight(rooms::Room* room, int count, int mod) {
    FightCall call;
    call.count = count;
    call.mod = mod;
    call.monsters = room->fight_monsters;
    call.music_levels = int(room->fight_music.size());
    call.music = room->fight_music.value(QStringLiteral("3")).toStringList();
    calls.push_back(call);
    co_await engine::wait(2.0);
    co_return true;
}

class RegularFight : public room_fixtures::RegularWorld {
protected:
    void SetUp() override {
        RegularWorld::SetUp();
        calls.clear();
        rooms::Room::set_fight_hook(&staged_fight);
    }
};

TEST_F(RegularFight, AnEncounterFightsOneMonsterOfTheLevelAndIsDone) {
    auto* room = scene_room<rooms::Encounter>("Global/Rooms/Encounter");
    enter(room);
    EXPECT_TRUE(room->right_button()->is_visible());
    click(room->right_button());
    click(room->right_button());  // pressed twice: one fight
    advance(1.0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].count, 1);
    EXPECT_EQ(calls[0].mod, 0);
    EXPECT_TRUE(calls[0].monsters.isEmpty());  // drawn from the level's deck
    EXPECT_EQ(resolved, 0);                    // not before the fight ends
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_FALSE(room->persistent);
    EXPECT_EQ(in_discard(room), 1);
    EXPECT_EQ(room->fights(), 1);
}

// The golem waits on its map room until it is fought; the fight is against the golem itself,
// with the room's own music for every level.
TEST_F(RegularFight, TheGolemStaysUntilFoughtAndBringsItsOwnFight) {
    auto* room = scene_room<rooms::GolemRubyEyes>("Global/Rooms/GolemRubyEyes");
    ASSERT_TRUE(room->persistent);
    enter(room);
    ASSERT_NE(room->preview(), nullptr);
    EXPECT_TRUE(room->preview()->is_visible());
    EXPECT_TRUE(room->left_button()->is_visible());
    EXPECT_TRUE(room->right_button()->is_visible());
    click(room->left_button());
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(in_discard(room), 0);
    EXPECT_TRUE(room->is_in_group("Save"));

    enter(room);
    click(room->right_button());
    advance(0.5);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].monsters, QStringList{QString::fromLatin1(rooms::GolemRubyEyes::MONSTER)});
    EXPECT_EQ(calls[0].music_levels, 5);
    EXPECT_EQ(calls[0].music, rooms::GolemRubyEyes::music_tracks());
    EXPECT_FALSE(room->preview()->is_visible());
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_FALSE(room->persistent);
    EXPECT_EQ(in_discard(room), 1);
    EXPECT_EQ(resolved, 2);
}

// Left while its fight is still on, the golem has been fought all the same: it does not wait on its
// map room to be fought (and made) again.
TEST_F(RegularFight, AGolemLeftDuringItsFightIsNotKept) {
    auto* room = scene_room<rooms::GolemRubyEyes>("Global/Rooms/GolemRubyEyes");
    enter(room);
    click(room->right_button());
    advance(0.5);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(room->left_button()->is_visible_in_tree());
    click(room->left_button());
    ASSERT_TRUE(run_until([&] { return left(room); }));
    advance(3.0);  // the fight ends after the leave
    EXPECT_FALSE(room->persistent);
    EXPECT_FALSE(room->is_in_group("Save"));
    EXPECT_EQ(in_discard(room), 1);
    EXPECT_EQ(room->leaves(), 1);
}

// On the real combat screen: the golem made from its own scene, with the room's music table; a
// fight ended from outside (a teleport) still settles the room.
TEST_F(RegularFight, TheGolemsFightOpensOnTheCombatScreen) {
    ASSERT_TRUE(bool(saved_hook_));
    rooms::Room::set_fight_hook(saved_hook_);
    party[0]->show();
    auto* room = scene_room<rooms::GolemRubyEyes>("Global/Rooms/GolemRubyEyes");
    enter(room);
    click(room->right_button());
    heroes::Combat* combat = nullptr;
    ASSERT_TRUE(run_until([&] {
        combat = qobject_cast<heroes::Combat*>(board->get_node_or_null("Combat"));
        return combat && combat->phase() == heroes::Combat::Phase::Targeting;
    }));
    ASSERT_EQ(combat->Monsters.size(), 1);
    auto* golem = qobject_cast<heroes::Monster*>(combat->Monsters.front().data());
    ASSERT_NE(golem, nullptr);
    EXPECT_EQ(golem->title, QStringLiteral("Golem with Ruby Eyes"));
    EXPECT_EQ(combat->musicLevel.value("1").toStringList(), rooms::GolemRubyEyes::music_tracks());
    EXPECT_EQ(combat->musicLevel.size(), 5);
    EXPECT_EQ(resolved, 0);
    combat->end_combat();
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_FALSE(room->persistent);
    EXPECT_EQ(in_discard(room), 1);
    EXPECT_EQ(room->leaves(), 1);
}

}  // namespace
