// Every regular room card flipped in on the board, face up with its own art, words and buttons.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "engine/Button.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "rooms/Room.h"
#include "rooms/RoomLookFixture.h"
#include "support/DrawWorld.h"
#include "support/RunInPlay.h"

namespace {

using RegularLook = room_fixtures::RoomLookWorld;

TEST_F(RegularLook, EachRoomShowsItsOwnArtUnderItsTitle) {
    const char* names[] = {"AlchemistLab", "BatSwarm",     "CaveIn",           "CombatTraining",
                           "CrushingWall", "DarkRoom",     "DealWithTheDevil", "Encounter",
                           "GoldDeposits", "GolemRubyEyes"};
    // The buttons each room starts with: a room without its leave button is left through its act.
    const QSet<QString> leave{"CombatTraining", "DarkRoom", "DealWithTheDevil", "GolemRubyEyes"};
    const QSet<QString> act{"AlchemistLab", "BatSwarm",     "CaveIn",       "CrushingWall",
                            "Encounter",    "GoldDeposits", "GolemRubyEyes"};
    QSet<QByteArray> arts;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto* room = qobject_cast<rooms::Room*>(
            engine::SceneRegistry::instance(QStringLiteral("Global/Rooms/") + QLatin1String(name)));
        ASSERT_NE(room, nullptr);
        panel->add_child(room);
        const engine::Task<> flip = room->explore_flip(QPointF(1900, 1100), QPointF(530, 40));
        ASSERT_TRUE(run_until([&] { return !flip.is_pending(); }));
        room->resolve_room();
        advance(0.2);
        EXPECT_EQ(room->left_button()->is_visible(), leave.contains(QLatin1String(name)));
        EXPECT_EQ(room->right_button()->is_visible(), act.contains(QLatin1String(name)));
        EXPECT_FALSE(room->right_button()->get_text().isEmpty());
        const QImage img = render();
        keep(img, QStringLiteral("room_") + QLatin1String(name).toString().toLower());
        // The art window, in the card's own units (the frame's slot), on the canvas.
        const QRectF art =
            room->get_global_transform().mapRect(QRectF(70, 266, 985, 470)).adjusted(20, 20, -20, -20);
        const QImage window = img.copy(art.toRect());
        EXPECT_GT(
            count_not(window, window.rect(), window.pixelColor(window.width() / 2, window.height() / 2), 40),
            window.width() * window.height() / 30);  // a picture, not a flat fill
        const QByteArray sum = QCryptographicHash::hash(
            QByteArray(reinterpret_cast<const char*>(window.constBits()), int(window.sizeInBytes())),
            QCryptographicHash::Sha1);
        EXPECT_FALSE(arts.contains(sum)) << "the same picture as another room";
        arts.insert(sum);
        room->free();
    }
}

}  // namespace

namespace {

class RegularPlayLook : public testing_support::DrawWorld {};

// A party walks into a map room, turns up its card and starts its check; then the golem's fight
// opens on the board. Pictures of the map, the room in its check and the fight.
TEST_F(RegularPlayLook, TheMapARoomInItsCheckAndTheGolemsFight) {
    core::Global* g = nullptr;
    core::Game* game = testing_support::start_run(root(), g);
    ASSERT_NE(game, nullptr);
    for (const char* id : {"Crusader", "Rogue"}) {
        heroes::Hero* h = testing_support::dealt_hero(game, QLatin1String(id));
        ASSERT_NE(h, nullptr);
        testing_support::join_party(g, h);
        h->group = 0;
    }
    g->active_hero = 0;
    // The first map card with a room next to its entrance whose deck holds a check room; that
    // room turns up the check room by name.
    const QHash<QString, QString> checks{{"Yellow", "CaveIn"}, {"Blue", "AlchemistLab"}};
    core::Deck* maps = game->map_deck();
    core::GameBoard* board = nullptr;
    board::DungeonMap* panel = nullptr;
    board::MapCard* card = nullptr;
    board::MapRoomBase* next = nullptr;
    for (const char* name : {"Map1", "Map2", "Map3", "Map4", "Map5", "MapNew1", "MapNew2", "MapNew3"}) {
        if (board) board->free();
        maps->move_child(maps->get_card(QLatin1String(name)), maps->get_child_count() - 1);
        board = qobject_cast<core::GameBoard*>(engine::SceneRegistry::instance("GameBoard/GameBoard"));
        ASSERT_NE(board, nullptr);
        board->set_name("GameBoard");
        panel = board->get_node_as<board::DungeonMap>("DungeonMap");
        ASSERT_NE(panel, nullptr);
        g->initialized = false;  // each board a fresh run
        root()->add_child(board);
        advance(1.0);
        card = panel->get_map();
        ASSERT_NE(card, nullptr);
        for (board::MapRoomBase* r : card->adjacent_rooms(card->entrance()))
            if (!next && checks.contains(r->type)) next = r;
        if (next) break;
    }
    ASSERT_NE(next, nullptr) << "no check room next to an entrance";
    keep(render(), "play_map");
    next->room_name = checks.value(next->type);
    click(next);
    rooms::Room* room = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            room = qobject_cast<rooms::Room*>(next->get_persistent() ? next->get_persistent() : nullptr);
            for (engine::Node* c : panel->get_children())
                if (auto* r = qobject_cast<rooms::Room*>(c);
                    r && r->is_visible() && r->right_button()->is_visible())
                    room = r;
            return room != nullptr;
        },
        20.0));
    advance(0.3);
    keep(render(), "play_room");
    // First-time hints over the room (a fresh profile) are read and put away, as a player would.
    for (engine::Node* c : std::vector<engine::Node*>(g->get_children().begin(), g->get_children().end()))
        if (c->inherits("core::ScrollPopup")) c->free();
    advance(0.1);
    click(room->right_button());
    ASSERT_TRUE(run_until([&] {
        for (const QPointer<engine::Node>& h : g->Heroes)
            if (auto* hero = qobject_cast<heroes::Hero*>(h.data());
                hero && heroes::HeroChecks::pending_d10(*hero))
                return true;
        return false;
    }));
    advance(1.5);
    const QImage check = render();
    keep(check, "play_room_check");
    EXPECT_FALSE(check.isNull());
}

}  // namespace

namespace {

class GolemFightLook : public testing_support::DrawWorld {};

// The golem's fight on the combat screen, opened from its room card.
TEST_F(GolemFightLook, TheGolemOnTheCombatScreen) {
    core::Global* g = nullptr;
    core::Game* game = testing_support::start_run(root(), g);
    ASSERT_NE(game, nullptr);
    for (const char* id : {"Crusader", "Rogue"}) {
        heroes::Hero* h = testing_support::dealt_hero(game, QLatin1String(id));
        ASSERT_NE(h, nullptr);
        testing_support::join_party(g, h);
        h->group = 0;
    }
    g->active_hero = 0;
    auto* board = new core::GameBoard;
    board->set_name("GameBoard");
    root()->add_child(board);
    auto* panel = add<engine::CanvasItem>(board, "DungeonMap");
    panel->set_scale(QPointF(0.6, 0.6));
    auto* room = qobject_cast<rooms::Room*>(
        engine::SceneRegistry::instance(QStringLiteral("Global/Rooms/GolemRubyEyes")));
    ASSERT_NE(room, nullptr);
    panel->add_child(room);
    const engine::Task<> flip = room->explore_flip(QPointF(1500, 900), QPointF(700, 60));
    ASSERT_TRUE(run_until([&] { return !flip.is_pending(); }));
    room->resolve_room();
    advance(0.5);
    keep(render(), "play_golem_room");
    click(room->right_button());
    ASSERT_TRUE(run_until([&] { return board->get_node_or_null("Combat") != nullptr; }));
    advance(3.0);
    const QImage fight = render();
    keep(fight, "play_fight");
    EXPECT_FALSE(room->right_button()->is_visible());
}

}  // namespace
