/*
 * Tests the party rules that decide which hero may become active, how the next one is found and
 * who counts as being in the room or group. Heroes are plain nodes with named properties, appended
 * to the global object's Heroes list, where the rules find them. A listener node in the
 * update_active_hero group records what is broadcast, and the world is advanced to let the
 * asynchronous change of hero run.
 */
#include <gtest/gtest.h>

#include "core/Global.h"
#include "core/Party.h"
#include "support/RunInPlay.h"
#include "support/World.h"

namespace {

// Hears the active-hero broadcast.
class ActiveListener : public engine::Node {
    Q_OBJECT
public:
    // Keeps the numbers in the order they arrived, so one broadcast can be told from none or from
    // a repeated one.
    QList<int> heard;
    // Invokable so that it can be reached by name; no test calls it directly.
    Q_INVOKABLE void _update_active_hero(int h) { heard.append(h); }
};

class PartyTest : public testing_support::World {
protected:
    void SetUp() override {
        World::SetUp();
        global = testing_support::start_global(root());
        listener = add<ActiveListener>(root(), "Listener");
        listener->add_to_group("update_active_hero");
        room_a = add<engine::Node>(root(), "RoomA");
        room_b = add<engine::Node>(root(), "RoomB");
    }
    // A hero as the party sees it: its fields by name.
    engine::Node* hero(int group, engine::Node* room, int health = 4) {
        // Name and num both use the list size before the append, so the first hero is Hero0 with
        // num 0 and num equals the index in Heroes.
        auto* h = add<engine::Node>(root(), QStringLiteral("Hero%1").arg(global->Heroes.size()));
        h->setProperty("num", int(global->Heroes.size()));
        h->setProperty("group", group);
        h->setProperty("health", health);
        h->setProperty("is_dead", false);
        h->setProperty("resting", false);
        h->setProperty("teleporting", false);
        h->setProperty("maproom", QVariant::fromValue<engine::Node*>(room));
        global->Heroes.append(h);
        return h;
    }
    core::Global* global = nullptr;
    ActiveListener* listener = nullptr;
    engine::Node* room_a = nullptr;
    engine::Node* room_b = nullptr;
};

TEST_F(PartyTest, SelectionFollowsTheGroupRestAndTeleportAndStaysInBounds) {
    engine::Node* a = hero(0, room_a);
    hero(0, room_a);
    hero(1, room_b);
    const struct {
        bool resting, teleporting, over;
        int h;
        bool ok;
    } rows[] = {
        {false, false, false, 1, true},                                   // same group
        {false, false, false, 2, false},                                  // another group
        {true, false, false, 2, true},                                    // resting: anyone
        {false, true, false, 1, false},                                   // teleporting: only itself
        {false, true, false, 0, true},   {false, false, true, 1, false},  // the game is over
        {true, false, false, 3, false},                                   // out of range
        {true, false, false, -1, false},
    };
    // Hero 0 is the active one, so the flags go on it. All three states are written for each row,
    // so none carries over from the row before.
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.resting << r.teleporting << r.over << " h=" << r.h);
        a->setProperty("resting", r.resting);
        a->setProperty("teleporting", r.teleporting);
        global->game_over = r.over;
        EXPECT_EQ(core::Party::valid_hero_select(*global, r.h), r.ok);
    }
}

TEST_F(PartyTest, TheNextHeroWrapsAndStopsAfterOneCycle) {
    hero(0, room_a);
    hero(1, room_b);
    hero(0, room_a);
    global->active_hero = 2;
    EXPECT_EQ(core::Party::get_next_hero(*global), 0);  // wraps past the end, skipping group 1
    global->game_over = true;                           // nothing may be selected
    // A full circle without a valid hero gives back the active one, 2. With an empty list the
    // answer is 0, although active_hero is still 2.
    EXPECT_EQ(core::Party::get_next_hero(*global), 2);
    global->Heroes.clear();
    EXPECT_EQ(core::Party::get_next_hero(*global), 0);
}

TEST_F(PartyTest, ChangingTheActiveHeroBroadcastsAndWaitsForADyingHero) {
    engine::Node* a = hero(0, room_a);
    hero(0, room_a);
    hero(1, room_b);
    core::Party::change_active_hero(*global, 2);  // another group: refused
    advance(0.1);
    EXPECT_EQ(global->active_hero, 0);
    EXPECT_TRUE(listener->heard.isEmpty());

    a->setProperty("health", 0);  // dying, not yet dead
    // The task is kept so that its state can be followed: pending while hero 0 has no health but
    // is not marked dead, done once is_dead is set.
    const engine::Task<> t = core::Party::change_active_hero(*global, 1);
    advance(0.5);
    EXPECT_TRUE(t.is_pending());
    EXPECT_EQ(global->active_hero, 0);
    a->setProperty("is_dead", true);
    advance(0.1);
    EXPECT_TRUE(t.is_done());
    EXPECT_EQ(global->active_hero, 1);
    EXPECT_EQ(listener->heard, QList<int>{1});
}

TEST_F(PartyTest, HeroesInTheMapRoomAndInTheGroupAreTheLivingOnesInOrder) {
    hero(0, room_a);
    engine::Node* b = hero(1, room_a);
    hero(0, room_b);
    // Health 0 with is_dead still false: such a hero is already left out of both lists.
    engine::Node* d = hero(0, room_a, 0);
    global->active_hero = 0;
    EXPECT_EQ(core::Party::get_heroes_in_maproom(*global), (QList<engine::Node*>{global->Heroes[0], b}));
    EXPECT_EQ(core::Party::get_heroes_in_group(*global),
              (QList<engine::Node*>{global->Heroes[0], global->Heroes[2]}));
    EXPECT_FALSE(core::Party::get_heroes_in_group(*global).contains(d));
}

}  // namespace

#include "PartyTest.moc"
