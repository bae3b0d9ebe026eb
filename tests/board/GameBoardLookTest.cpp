// The assembled game board as a player first sees it: a fresh run of four heroes at the first
// level's entrance, then the party on its way down a corridor.
#include <gtest/gtest.h>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "board/PathBase.h"
#include "core/Card.h"
#include "core/Deck.h"
#include "core/GameBoard.h"
#include "engine/AudioServer.h"
#include "engine/SceneRegistry.h"
#include "rooms/Room.h"
#include "support/DrawWorld.h"
#include "support/RunInPlay.h"

namespace {

// The audio server is one shared object, so it is reset on both sides of each test and no sound
// state passes from one test to the next. TearDown undoes SetUp in reverse: audio first, then the
// world.
class GameBoardLook : public testing_support::DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        engine::AudioServer::get().reset();
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        DrawWorld::TearDown();
    }
};

TEST_F(GameBoardLook, AFreshRunAndAWalk) {
    core::Global* g = nullptr;
    core::Game* game = testing_support::start_run(root(), g);
    ASSERT_NE(game, nullptr);
    g->HINTS_ON = false;
    for (const char* id : {"Crusader", "Rogue", "Sorceress", "Monk"}) {
        heroes::Hero* h = testing_support::dealt_hero(game, QLatin1String(id));
        ASSERT_NE(h, nullptr);
        testing_support::join_party(g, h);
    }
    auto* board = qobject_cast<core::GameBoard*>(
        engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard")));
    ASSERT_NE(board, nullptr);
    // The party has to be complete by now. Entering the tree is what deals a fresh run: the board
    // lays out the first level and stands the heroes at its entrance.
    root()->add_child(board);
    // Only the active hero stands in the hero slot, as the party's deal leaves it.
    for (int i = 1; i < g->Heroes.size(); ++i)
        if (auto* h = qobject_cast<heroes::Hero*>(g->Heroes[i].data())) h->hide();
    // The board fades in over half a second of game time, so at normal speed 1.5 s leaves it fully
    // opaque in the first picture.
    advance(1.5);
    keep(render(), QStringLiteral("game_board_fresh"));
    board::DungeonMap* panel = board->get_dungeon_map();
    ASSERT_NE(panel, nullptr);
    board::MapCard* card = panel->get_map();
    ASSERT_NE(card, nullptr);
    board::MapRoomBase* next = card->adjacent_rooms(card->entrance()).front();
    // A card of the room's colour waits in its deck.
    core::Deck* deck = game->room_deck(next->type);
    ASSERT_NE(deck, nullptr);
    auto* room = qobject_cast<rooms::Room*>(engine::SceneRegistry::instance(QStringLiteral("Global/Room")));
    ASSERT_NE(room, nullptr);
    room->set_name(QStringLiteral("Ossuary"));
    room->title = QStringLiteral("Ossuary");
    room->type = next->type;
    deck->add_child(room);
    core::hide_card(room);
    // Measured before the click, along the path the party is about to take, so the steps below can
    // be set as shares of the walk.
    const double walk = board::DungeonMap::walk_seconds(card->get_adj_path(card->entrance(), next));
    click(next);
    advance(walk * 0.5);
    keep(render(), QStringLiteral("game_board_walk"));
    // Half of the walk has passed already. This adds the other half plus half a flip, which
    // catches the card mid-turn; the next step ends 1.5 flips after arrival, with half a flip to
    // spare.
    advance(walk * 0.5 + rooms::Room::FLIP_DUR * 0.5);
    keep(render(), QStringLiteral("game_board_flip"));
    advance(rooms::Room::FLIP_DUR);
    keep(render(), QStringLiteral("game_board_room"));
    take_errors();
}

TEST_F(GameBoardLook, TheRoomViewerOverTheBoard) {
    core::Global* g = nullptr;
    core::Game* game = testing_support::start_run(root(), g);
    ASSERT_NE(game, nullptr);
    // Marks the run as already begun, so the board comes up without dealing and no party is
    // needed.
    g->initialized = true;
    const char* rooms_left[][2] = {{"Ossuary", "Red"},  {"Cistern", "Blue"}, {"Shrine", "White"},
                                   {"Garden", "Green"}, {"Vault", "Yellow"}, {"Altar", "Purple"},
                                   {"Crypt", "Red"},    {"Well", "Blue"}};
    for (const auto& [title, colour] : rooms_left) {
        auto* r = qobject_cast<rooms::Room*>(engine::SceneRegistry::instance(QStringLiteral("Global/Room")));
        r->set_name(QLatin1String(title));
        r->title = QLatin1String(title);
        r->type = QLatin1String(colour);
        // Crypt goes to the discard pile although its type is Red, so the viewer also has a used
        // room to show, greyed among those left.
        core::Deck* deck = QLatin1String(title) == QLatin1String("Crypt")
                               ? game->discard()
                               : game->room_deck(QLatin1String(colour));
        deck->add_child(r);
        core::hide_card(r);
    }
    auto* board = qobject_cast<core::GameBoard*>(
        engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard")));
    root()->add_child(board);
    // A full second gets past the double-click time of a fresh clock, so the click below counts as
    // a single one.
    advance(1.0);
    keep(render(), QStringLiteral("game_board_sidebar"));
    click(board->get_node_as<engine::CanvasItem>(QStringLiteral("SideBar/Room")));
    advance(0.6);
    keep(render(), QStringLiteral("game_board_room_viewer"));
    take_errors();
}

}  // namespace
