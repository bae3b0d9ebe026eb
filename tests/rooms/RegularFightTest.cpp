// The regular rooms that end in a fight, through the room base's combat seam.
#include <gtest/gtest.h>

#include "core/Deck.h"
#include "engine/Button.h"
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
    calls.push_back(
        {count, mod, room->fight_monsters, int(room->fight_music.size()), room->fight_music.value(0)});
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

}  // namespace
