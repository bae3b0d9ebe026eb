// The party of real hero scenes through a save: fields, inventories, map rooms and the hero's own
// children come back once.
#include <gtest/gtest.h>

#include "SaveFixtures.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/AudioServer.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"
#include "support/World.h"

using core::Global;
using engine::Node;
using testing_support::World;

namespace {

// The audio server is shared by the whole process, so it is reset on both sides of each test and
// no sound state passes from one test to the next.
class SaveHeroes : public World {
protected:
    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        World::TearDown();
    }
};

// Keeps tree order and repeats, so comparing two lists shows a child that is lost, doubled or
// moved.
QStringList child_names(const Node* n) {
    QStringList out;
    for (const Node* c : n->get_children()) out << c->get_name();
    return out;
}

TEST_F(SaveHeroes, RealHeroesComeBackWithTheirStateAndTheirOwnChildrenOnce) {
    auto* g = new Global;
    root()->add_child(g);
    ASSERT_TRUE(run_until([&] { return g->startup_finished().fired(); }));
    // A scene name yields a plain node, hence the cast before it is used as a game.
    auto* game = qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
    g->add_child(game);
    g->move_child(game, 0);
    Node* board = engine::SceneRegistry::instance(QStringLiteral("TestSave/Board"));
    // These names form the path DungeonMap/Room1, by which the room is looked up under the board
    // after the load.
    board->set_name(QStringLiteral("GameBoard"));
    root()->add_child(board);
    auto* map = new engine::CanvasItem;
    map->set_name(QStringLiteral("DungeonMap"));
    board->add_child(map);
    auto* room = new save_fixtures::MapRoom;
    room->set_name(QStringLiteral("Room1"));
    map->add_child(room);

    QList<heroes::Hero*> party;
    for (const char* scene : {"Global/Heroes/Rogue", "Global/Heroes/DwarfMiner"}) {
        auto* h = qobject_cast<heroes::Hero*>(engine::SceneRegistry::instance(QLatin1String(scene)));
        ASSERT_TRUE(h) << scene;
        EXPECT_TRUE(h->is_in_group(QStringLiteral("Save")));  // a hero's state is saved, not its scene
        game->hero_deck()->add_child(h);
        party << h;
        g->Heroes.append(h);
    }
    // Saved as 7 and then set to 1 after the save, so reading 7 at the end proves that the value
    // came from the save.
    party[0]->setProperty("strength", 7);
    party[0]->set_maproom(room);
    // Names and child names are copied before the load, because the party pointers are not relied
    // on once heroes are restored.
    const QString rogue = party[0]->get_name(), dwarf = party[1]->get_name();
    const QStringList rogue_children = child_names(party[0]);
    g->initialized = true;

    engine::Task<bool> saving = g->save_game(true);
    ASSERT_TRUE(run_until([&] { return !saving.is_pending(); }));
    ASSERT_TRUE(saving.result());
    party[0]->setProperty("strength", 1);
    engine::Task<bool> restoring = g->load_game(true);
    ASSERT_TRUE(run_until([&] { return !restoring.is_pending(); }));
    ASSERT_TRUE(restoring.result());

    auto* back = qobject_cast<heroes::Hero*>(g->get_game()->get_node(QStringLiteral("HeroDeck/") + rogue));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->property("strength").toInt(), 7);
    // Compares pointers: the hero must refer to the very room standing on the board, not to a copy
    // of it.
    EXPECT_EQ(back->get_maproom(), board->get_node(QStringLiteral("DungeonMap/Room1")));
    // A child built by the hero's scene and then added again from the save would make this list
    // longer.
    EXPECT_EQ(child_names(back), rogue_children);
    // Two, not four: restored heroes must not be appended behind the old entries.
    ASSERT_EQ(g->Heroes.size(), 2);
    EXPECT_EQ(g->Heroes[0].data(), back);
    EXPECT_EQ(g->Heroes[1]->get_name(), dwarf);
}

}  // namespace
