/*
 * Renders the dungeon map while a party walks on it and keeps the pictures, so that its look can
 * be judged by eye. Both tests put the wanted map card on top of the deck before the panel is
 * created, click a room next to the entrance and stop the clock partway along the corridor. The
 * first uses plain tokens and also checks where they stand; the second uses heroes from the game's
 * deck and takes another picture at rest.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "board/PathBase.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "engine/AudioServer.h"
#include "engine/PathFollower.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "support/DrawWorld.h"

using namespace board;
using engine::Node;
using testing_support::DrawWorld;

namespace {

// Stand-ins for the heroes' map figures: a coloured token each.
std::shared_ptr<engine::Picture> token(const QColor& c) {
    // A circle 36 across, set 4 in from the edge. Half of the 5 wide outline falls outside it,
    // which leaves 1.5 free on each side, so nothing is cut off.
    return engine::Picture::from_painter(
        QSizeF(44, 44),
        [c](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0x14, 0x11, 0x0f), 5));
            p.setBrush(c);
            p.drawEllipse(QRectF(4, 4, 36, 36));
        },
        QStringLiteral("token"));
}

class DungeonMapLook : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        // The audio server is shared by the whole process, so it is reset on both sides of a test
        // to keep sounds from carrying over.
        engine::AudioServer::get().reset();
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        DrawWorld::TearDown();
    }
};

}  // namespace

TEST_F(DungeonMapLook, ALevelWithThePartyOnItAndAWalkInProgress) {
    for (const char* name : {"Map4", "MapNew5"}) {
        SCOPED_TRACE(name);
        auto* g = new core::Global;
        root()->add_child(g);
        auto* game = qobject_cast<core::Game*>(engine::SceneRegistry::instance("Global/Game"));
        game->set_name("Game");
        g->add_child(game);
        g->move_child(game, 0);
        core::Deck* deck = game->map_deck();
        // The last child is the top of the deck, the card the panel lays out first.
        deck->move_child(deck->get_card(name), deck->get_child_count() - 1);
        auto* party = add<Node>(root(), "Party");
        const QColor colours[] = {QColor(0xb3, 0x36, 0x2c), QColor(0x38, 0x67, 0xa8),
                                  QColor(0xd4, 0xa4, 0x3a)};
        std::vector<engine::Sprite*> minis;
        for (int i = 0; i < 3; ++i) {
            auto* h = add<Node>(party, QStringLiteral("Hero%1").arg(i));
            h->setProperty("num", i);
            h->setProperty("health", 5);
            h->setProperty("group", 0);
            g->Heroes.append(h);
        }
        auto* board = new core::GameBoard;
        auto* panel = new DungeonMap;
        board->add_child(panel);
        root()->add_child(board);
        // The figures ride on the board above the map, as the heroes' own figures will.
        for (int i = 0; i < 3; ++i) {
            // The figure starts out on the board and is then moved under its hero as "Mini", the
            // name the hero's figure goes by.
            auto* mini = add<engine::Sprite>(board, QStringLiteral("Mini%1").arg(i), token(colours[i]));
            g->Heroes[i]->setProperty("resting", true);
            minis.push_back(mini);
            mini->reparent(g->Heroes[i]);
            mini->set_name("Mini");
            mini->set_z_index(5);
        }
        advance(0.6);
        MapCard* card = panel->get_map();
        ASSERT_NE(card, nullptr);
        // Two of them stay behind in the entrance as their own group; the active one walks.
        g->Heroes[1]->setProperty("group", 1);
        // The groups are split only after the panel has placed all three heroes in the entrance.
        g->Heroes[2]->setProperty("group", 1);
        panel->_update_active_hero(0);
        MapRoomBase* next = card->adjacent_rooms(card->entrance()).back();
        PathBase* path = card->get_adj_path(card->entrance(), next);
        click(next);
        // Just past the middle of the walk, so the figure is clear of both rooms and the party is
        // still exploring when the picture is taken.
        advance(DungeonMap::walk_seconds(path) * 0.55);
        ASSERT_TRUE(panel->is_exploring());
        const QImage img = render();
        keep(img, QStringLiteral("dungeon_map_walk_%1").arg(QLatin1String(name)));
        // The walker's figure is on the corridor, the others on the entrance.
        EXPECT_LT(QLineF(minis[0]->get_global_position(), path->path()->get_global_position()).length(),
                  1e-6);
        // The figures that stayed behind must be on the room's centre; the tolerance allows for
        // rounding only.
        EXPECT_LT(QLineF(minis[1]->get_global_position(), card->entrance()->get_centre()).length(), 1e-6);
        // Each pass builds its own board, party and Global under the same root, so all three go
        // before the next map is set up.
        board->free();
        party->free();
        g->free();
    }
}

TEST_F(DungeonMapLook, TheGamesOwnHeroFiguresOnTheMap) {
    auto* g = new core::Global;
    root()->add_child(g);
    auto* game = qobject_cast<core::Game*>(engine::SceneRegistry::instance("Global/Game"));
    game->set_name("Game");
    g->add_child(game);
    g->move_child(game, 0);
    // The walk meets no room cards: a map room without one is explored at once.
    for (const QString& c : core::Game::ROOM_COLOURS)
        if (c != QLatin1String("Black"))
            for (Node* n : std::vector<Node*>(game->room_deck(c)->get_children())) n->free();
    core::Deck* deck = game->map_deck();
    deck->move_child(deck->get_card("Map1"), deck->get_child_count() - 1);
    std::vector<Node*> real;
    // Takes the first three heroes of the deck and numbers them 0 to 2, in step with their places
    // in Heroes.
    for (Node* h : game->hero_deck()->get_children()) {
        if (real.size() == 3) break;
        h->setProperty("num", int(real.size()));
        real.push_back(h);
        g->Heroes.append(h);
    }
    auto* board = new core::GameBoard;
    auto* panel = new DungeonMap;
    board->add_child(panel);
    root()->add_child(board);
    advance(0.6);
    MapCard* card = panel->get_map();
    ASSERT_NE(card, nullptr);
    MapRoomBase* next = card->adjacent_rooms(card->entrance()).front();
    // Group 1 marks the third hero as one who stays behind, as in the test above.
    real[2]->setProperty("group", 1);
    click(next);
    advance(DungeonMap::walk_seconds(card->get_adj_path(card->entrance(), next)) * 0.5);
    keep(render(), "dungeon_map_walk_real_heroes");
    // The second picture waits for the walk to end, plus half a second for the map to settle.
    run_until([&] { return !panel->is_exploring(); });
    advance(0.5);
    keep(render(), "dungeon_map_rest_real_heroes");
}
