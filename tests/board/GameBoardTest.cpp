// The assembled game board: what it does when a fresh run starts on it, when a rebuilt run is put
// on it, its buttons and light flicker, and a run saved and rebuilt on it.
#include <gtest/gtest.h>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "core/SaveGame.h"
#include "engine/AudioServer.h"
#include "engine/Particles.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Timer.h"
#include "heroes/Hero.h"
#include "rooms/Room.h"
#include "scoring/GameStats.h"
#include "support/RunInPlay.h"
#include "support/World.h"

namespace {

using engine::Node;

// The global object with the party flow's steps the board calls by name, counted.
class FlowGlobal : public core::Global {
    Q_OBJECT

public:
    int pruned = 0;
    int won = 0;
    Q_INVOKABLE void prune_heroes() { ++pruned; }
    Q_INVOKABLE void won_game() { ++won; }
};
// A save of the run packs the global object by its class.
GLOAM_REGISTER_CLASS(FlowGlobal);

// Counts the calls a board makes on the popups and the side bar it reaches by name.
class Counter : public Node {
    Q_OBJECT

public:
    int popups = 0;
    int fits = 0;
    Q_INVOKABLE void popup_centered() { ++popups; }
    Q_INVOKABLE void _on_GameBoard_item_rect_changed() { ++fits; }
};

class GameBoardWorld : public testing_support::World {
protected:
    FlowGlobal* g = nullptr;
    core::Game* game = nullptr;
    QList<heroes::Hero*> party;

    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
        g = new FlowGlobal;
        g->initialized = true;  // no start-up loads
        root()->add_child(g);
        g->initialized = false;
        g->HINTS_ON = false;
        game = qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
        ASSERT_NE(game, nullptr);
        g->add_child(game);
        g->move_child(game, 0);
        for (const char* id : {"Crusader", "Rogue"}) {
            heroes::Hero* h = testing_support::dealt_hero(game, QLatin1String(id));
            ASSERT_NE(h, nullptr);
            testing_support::join_party(g, h);
            party.append(h);
        }
    }
    void TearDown() override {
        core::Global::set_os_name(QString());
        engine::AudioServer::get().reset();
        World::TearDown();
    }
    // The board from its scene, with a stand-in side bar, under the root.
    core::GameBoard* open_board(Counter** side_bar = nullptr) {
        auto* board = qobject_cast<core::GameBoard*>(
            engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard")));
        EXPECT_NE(board, nullptr);
        if (!board) return nullptr;
        if (Node* real = board->get_node_or_null(QStringLiteral("SideBar"))) real->free();
        auto* bar = add<Counter>(board, QStringLiteral("SideBar"));
        if (side_bar) *side_bar = bar;
        root()->add_child(board);
        return board;
    }
    scoring::GameStats* stats() const {
        return qobject_cast<scoring::GameStats*>(game->get_node_or_null(QStringLiteral("GameStats")));
    }
};

TEST_F(GameBoardWorld, AFreshRunIsDealtOnTheBoardOnce) {
    g->ANIM_SPEED = 2.0;
    g->difficulty = 2;
    Counter* side_bar = nullptr;
    core::GameBoard* board = open_board(&side_bar);
    ASSERT_NE(board, nullptr);
    EXPECT_DOUBLE_EQ(tree().time_scale(), 2.0);
    EXPECT_TRUE(g->initialized);
    EXPECT_EQ(g->pruned, 1);
    EXPECT_EQ(stats()->data.value("difficulty").to_int(), 2);  // the game record began
    // The rectangle's handlers ran once: the side bar fitted itself.
    EXPECT_EQ(side_bar->fits, 1);
    EXPECT_LT(board->get_modulate().alphaF(), 0.05);
    // Deferred: the board comes just before the global object.
    EXPECT_EQ(board->get_index(), 1);
    tree().step_frame();
    EXPECT_EQ(board->get_index(), 0);
    EXPECT_EQ(g->get_index(), 1);
    // 0.5 s of game time is 0.25 s of frames at twice the speed.
    advance(0.2);
    EXPECT_LT(board->get_modulate().alphaF(), 1.0);
    advance(0.1);
    EXPECT_DOUBLE_EQ(board->get_modulate().alphaF(), 1.0);

    // The fields other parts reach the board's pieces by.
    board::DungeonMap* panel = board->get_dungeon_map();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(board->property("DungeonMap").value<Node*>(), panel);
    EXPECT_EQ(board->property("HeroSlot").value<Node*>(),
              board->get_node_or_null(QStringLiteral("Heroes/HeroSlot")));
    EXPECT_EQ(board->property("Stats").value<Node*>(),
              board->get_node_or_null(QStringLiteral("Heroes/Stats")));
    ASSERT_NE(board->get_board_overlay(), nullptr);
    EXPECT_EQ(panel->get_index(), board->get_board_overlay()->get_index() + 1);
    EXPECT_EQ(board->get_combat_pos(),
              board->get_node_as<engine::CanvasItem>(QStringLiteral("CombatPos"))->get_position());
    // The panel laid out the first level with the party at its entrance.
    ASSERT_NE(panel->get_map(), nullptr);
    for (heroes::Hero* h : party) EXPECT_EQ(h->get_maproom(), panel->get_map()->entrance());

    // A changed rectangle runs the handlers again; nothing is dealt twice.
    board->set_size(QSizeF(1600, 900));
    EXPECT_EQ(side_bar->fits, 2);
    EXPECT_EQ(g->pruned, 1);
    EXPECT_FALSE(board->has_started() && board->get_dungeon_map() != panel);
}

TEST_F(GameBoardWorld, ARebuiltRunOnlySetsTheClock) {
    g->initialized = true;
    g->difficulty = 2;
    const QString game_id = stats()->get_gameId();
    Counter* side_bar = nullptr;
    core::GameBoard* board = open_board(&side_bar);
    ASSERT_NE(board, nullptr);
    advance(0.1);
    EXPECT_EQ(g->pruned, 0);
    EXPECT_EQ(side_bar->fits, 0);
    EXPECT_FALSE(board->has_started());
    EXPECT_DOUBLE_EQ(board->get_modulate().alphaF(), 1.0);
    EXPECT_EQ(board->get_index(), 1);  // where it was put
    EXPECT_NE(stats()->data.value("difficulty").to_int(), 2);
    EXPECT_EQ(stats()->get_gameId(), game_id);
    // The panel waits for its saved self: no level is laid out.
    EXPECT_EQ(board->get_dungeon_map()->get_map(), nullptr);
    board->free();
    EXPECT_DOUBLE_EQ(tree().time_scale(), 1.0);
}

TEST_F(GameBoardWorld, TheLightFlickerComesRoundOnlyWhileParticlesArePartial) {
    struct Case {
        double particles;
        int embers;   // the amount an ember emitter is left with; 0: hidden
        double next;  // seconds to the next flicker; 0: none
    };
    const Case cases[] = {{1.0, 14, 0.0}, {0.5, 7, 6.2}, {0.0, 0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.particles);
        g->initialized = true;
        g->GPU_PARTICLES = c.particles;
        core::GameBoard* board = open_board();
        auto* embers = board->get_node_as<engine::Particles>(QStringLiteral("BoardOverlay/EmbersL"));
        auto* timer = board->get_node_as<engine::Timer>(QStringLiteral("Timer"));
        if (c.embers > 0) {
            EXPECT_TRUE(embers->is_visible());
            EXPECT_EQ(embers->get_amount(), c.embers);
        } else {
            EXPECT_FALSE(embers->is_visible());
        }
        if (c.next > 0) {
            ASSERT_FALSE(timer->is_stopped());
            EXPECT_NEAR(timer->get_time_left(), c.next, 1e-6);
            // When it fires it starts again.
            advance(c.next + 0.05);
            EXPECT_FALSE(timer->is_stopped());
            EXPECT_GT(timer->get_time_left(), c.next - 0.1);
        } else {
            EXPECT_TRUE(timer->is_stopped());
        }
        board->free();
        g->gpu_particles.clear();
        g->light2ds.clear();
    }
}

TEST_F(GameBoardWorld, ButtonsReachTheirScreensAndTheDebugOnesShowOnlyInDebugBuilds) {
    struct Case {
        bool debug;
        const char* os;
        bool log_shown, skip_shown;
        const char* popup;  // what the settings button opens
    };
    const Case cases[] = {{false, "Linux", false, false, "Settings"},
                          {true, "Linux", false, true, "Settings"},
                          {true, "Android", true, true, "GameMenu"},
                          {false, "Android", false, false, "GameMenu"}};
    auto* settings = add<Counter>(g, QStringLiteral("Settings"));
    auto* menu = add<Counter>(g, QStringLiteral("GameMenu"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.os) + (c.debug ? " debug" : ""));
        core::Global::set_os_name(QLatin1String(c.os));
        g->DEBUG = c.debug;
        g->initialized = true;
        core::GameBoard* board = open_board();
        advance(1.0);  // past the double-click time of a fresh clock
        auto* log = board->get_node_as<engine::Button>(QStringLiteral("GameLog"));
        auto* skip = board->get_node_as<engine::Button>(QStringLiteral("Skip"));
        EXPECT_EQ(log->is_visible(), c.log_shown);
        EXPECT_EQ(skip->is_visible(), c.skip_shown);
        const int before_settings = settings->popups, before_menu = menu->popups;
        click(board->get_node_as<engine::Button>(QStringLiteral("SettingsButton")));
        const bool phone = QLatin1String(c.popup) == QLatin1String("GameMenu");
        EXPECT_EQ(settings->popups - before_settings, phone ? 0 : 1);
        EXPECT_EQ(menu->popups - before_menu, phone ? 1 : 0);
        if (c.skip_shown) {
            const int won = g->won;
            click(skip);
            EXPECT_EQ(g->won, won + 1);
        }
        board->free();
    }
}

TEST_F(GameBoardWorld, APanelShownByItselfGoesFirstUnderTheRoot) {
    add<Node>(root(), QStringLiteral("Before"));
    auto* alone = qobject_cast<board::DungeonMap*>(
        engine::SceneRegistry::instance(QStringLiteral("GameBoard/DungeonMap")));
    ASSERT_NE(alone, nullptr);
    root()->add_child(alone);
    EXPECT_NE(root()->get_child(0), alone);
    tree().step_frame();
    EXPECT_EQ(root()->get_child(0), alone);
    EXPECT_NE(alone->get_map(), nullptr);  // and lays out the level as on the board
}

TEST_F(GameBoardWorld, ASavedRunComesBackOnTheBoardWithItsPanelKeptCardAndParty) {
    core::GameBoard* board = open_board();
    advance(1.0);
    board::DungeonMap* panel = board->get_dungeon_map();
    board::MapCard* card = panel->get_map();
    ASSERT_NE(card, nullptr);
    // A room card kept on a map room next to the entrance, hidden under the panel as a visit
    // leaves it, and the second hero standing in that room.
    board::MapRoomBase* kept_at = card->adjacent_rooms(card->entrance()).front();
    auto* kept = qobject_cast<rooms::Room*>(engine::SceneRegistry::instance(QStringLiteral("Global/Room")));
    ASSERT_NE(kept, nullptr);
    kept->set_name(QStringLiteral("Ossuary"));
    kept->title = QStringLiteral("Ossuary");
    panel->add_child(kept);
    kept->set_visible(false);
    kept->persistent = true;
    kept->add_to_group(QStringLiteral("Save"));
    kept_at->set_persistent(kept);
    party[1]->set_maproom(kept_at);
    g->active_hero = 1;
    board::MapRoomBase* done = nullptr;
    for (board::MapRoomBase* r : card->get_map_rooms())
        if (r != kept_at && !r->is_safe()) done = r;
    ASSERT_NE(done, nullptr);
    done->set_explored();
    const QString done_path = done->get_path();
    const QString card_name = card->get_name(), room_path = kept_at->get_path(), kept_path = kept->get_path();
    const QStringList ambients = panel->ambients;
    ASSERT_FALSE(ambients.isEmpty());

    engine::Task<bool> saving = g->save_game(true);
    ASSERT_TRUE(run_until([&] { return !saving.is_pending(); }));
    ASSERT_TRUE(saving.result());
    // Changes the rebuild must undo.
    panel->ambients.clear();
    kept_at->set_persistent(nullptr);
    g->active_hero = 0;

    g->initialized = true;
    engine::Task<bool> loading = g->load_game(true);
    ASSERT_TRUE(run_until([&] { return !loading.is_pending(); }));
    ASSERT_TRUE(loading.result());
    advance(0.1);

    board::DungeonMap* rebuilt = board->get_dungeon_map();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, panel);
    EXPECT_EQ(rebuilt->get_name(), QStringLiteral("DungeonMap"));
    EXPECT_EQ(rebuilt->get_index(), board->get_board_overlay()->get_index() + 1);
    EXPECT_EQ(rebuilt->ambients, ambients);  // not shuffled again
    // One map card, the saved one, with the kept card on its map room.
    int map_cards = 0;
    for (Node* c : rebuilt->get_children()) map_cards += qobject_cast<board::MapCard*>(c) ? 1 : 0;
    EXPECT_EQ(map_cards, 1);
    ASSERT_NE(rebuilt->get_map(), nullptr);
    EXPECT_EQ(rebuilt->get_map()->get_name(), card_name);
    auto* room = qobject_cast<board::MapRoomBase*>(board->get_node_or_null(room_path));
    ASSERT_NE(room, nullptr);
    auto* kept_again = qobject_cast<rooms::Room*>(room->get_persistent());
    ASSERT_NE(kept_again, nullptr);
    EXPECT_EQ(kept_again->get_path(), kept_path);
    EXPECT_TRUE(kept_again->persistent);
    EXPECT_TRUE(room->holds_kept_card());
    auto* done_again = qobject_cast<board::MapRoomBase*>(board->get_node_or_null(done_path));
    ASSERT_NE(done_again, nullptr);
    EXPECT_TRUE(done_again->explored);
    EXPECT_FALSE(room->explored);
    // The party is back with its places on the rebuilt map.
    ASSERT_EQ(g->Heroes.size(), 2);
    EXPECT_EQ(g->active_hero, 1);
    auto* second = qobject_cast<heroes::Hero*>(g->Heroes[1].data());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->get_maproom(), room);
    auto* first = qobject_cast<heroes::Hero*>(g->Heroes[0].data());
    EXPECT_EQ(first->get_maproom(), rebuilt->get_map()->entrance());
}

}  // namespace

#include "GameBoardTest.moc"
