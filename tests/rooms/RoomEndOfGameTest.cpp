// A game that ends while a room card is in play: the defeat screen frees the board once it is
// shown, and every card that lay on it must be in the discard pile by then, not freed with it.
#include <gtest/gtest.h>

#include <QPointer>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "engine/AudioServer.h"
#include "engine/Button.h"
#include "engine/InputDispatcher.h"
#include "engine/SceneRegistry.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "loot/Loot.h"
#include "rooms/Room.h"
#include "support/RunInPlay.h"
#include "support/World.h"

using engine::Node;
using heroes::Hero;

namespace {

class RoomEndOfGame : public testing_support::World {
protected:
    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
        game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
        hero = testing_support::dealt_hero(game, QStringLiteral("Crusader"));
        ASSERT_NE(hero, nullptr);
        testing_support::join_party(global, hero);
        hero->group = 0;
        global->active_hero = 0;
        board = new core::GameBoard;
        panel = new board::DungeonMap;
        board->add_child(panel);
        root()->add_child(board);
        advance(0.5);
        ASSERT_NE(panel->get_map(), nullptr);
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        World::TearDown();
    }

    // The party walks into a map room that turns up the card of `scene`; waits until its visit runs.
    rooms::Room* enter(const QString& scene) {
        board::MapRoomBase* a = testing_support::coloured_room_next_to_entrance(panel->get_map());
        EXPECT_NE(a, nullptr);
        auto* room = qobject_cast<rooms::Room*>(engine::SceneRegistry::instance(scene));
        EXPECT_NE(room, nullptr) << scene.toStdString();
        if (!a || !room) return nullptr;
        room->type = a->type;
        game->room_deck(a->type)->add_child(room);
        core::hide_card(room);
        a->room_name = room->get_name();
        a->show_room();
        advance(0.4);
        click(a);
        EXPECT_TRUE(run_until([&] { return room->visit() == 1 && !room->is_busy; }));
        return room;
    }
    void accept_d10(int face) {
        ASSERT_TRUE(run_until([&] { return heroes::HeroChecks::pending_d10(*hero) != nullptr; }));
        heroes::Dice* die = heroes::HeroChecks::pending_d10(*hero);
        die->die_roll = face;
        die->update_num(0);
        click(die->button("Accept"));
    }
    void accept_damage() {
        ASSERT_TRUE(run_until([&] { return hero->get_taking_damage() != nullptr; }));
        auto* token = qobject_cast<engine::CanvasItem*>(hero->get_taking_damage());
        ASSERT_NE(token, nullptr);
        ASSERT_TRUE(run_until([&] { return token->is_visible_in_tree(); }));
        // A token the hero panel covers is pressed by its own handler, as its button would.
        if (input().hit_test(center_of(token)) == token)
            click(token);
        else
            token->call("_on_Damage_pressed");
    }
    Node* restore_overlay() { return root()->get_node_or_null(QStringLiteral("RestoreOverlay")); }

    core::Global* global = nullptr;
    core::Game* game = nullptr;
    Hero* hero = nullptr;
    QPointer<core::GameBoard> board;
    board::DungeonMap* panel = nullptr;
};

struct EndCase {
    const char* name;
    const char* scene;
    int health;
    int face;     // of the room's ten-sided roll: the potion of -3 health, or a failed check
    bool damage;  // the failure deals damage, whose token the player presses
    bool hide;    // the card is shrunk away by "–" before the blow lands
};

class RoomEndOfGameRow : public RoomEndOfGame, public ::testing::WithParamInterface<EndCase> {};

// The last hero falls in the room while its card is shrunk away: the leave waits for the click
// that brings the card back, and the defeat screen freed the board, and the card with it, before
// anyone clicked. A room kept on the map, with a card lying on it, went the same way.
TEST_P(RoomEndOfGameRow, TheCardsOnTheBoardGoToTheDiscardPile) {
    const EndCase& r = GetParam();
    auto* kept = qobject_cast<rooms::Room*>(engine::SceneRegistry::instance("Global/Rooms/GolemRubyEyes"));
    ASSERT_NE(kept, nullptr);
    panel->add_child(kept);
    kept->persistent = true;
    kept->add_to_group(QStringLiteral("Save"));
    kept->set_visible(false);
    auto* offered = new loot::Loot;
    offered->title = QStringLiteral("Rope");
    offered->add_to_group(QStringLiteral("Loot"));
    kept->add_child(offered);
    const QPointer<rooms::Room> kept_guard(kept);
    const QPointer<loot::Loot> offered_guard(offered);

    hero->health = r.health;
    hero->agility = hero->strength = 3;
    rooms::Room* room = enter(QString::fromLatin1(r.scene));
    ASSERT_NE(room, nullptr);
    const QPointer<rooms::Room> guard(room);
    click(room->right_button());
    accept_d10(r.face);
    advance(0.2);
    if (r.damage) accept_damage();
    if (r.hide) {
        click(room->hide_button());
        ASSERT_TRUE(run_until([&] { return room->is_minimized; }));
    }
    ASSERT_TRUE(run_until([&] { return global->game_over; }));
    ASSERT_TRUE(run_until([&] { return board.isNull(); }, 20.0));
    advance(0.5);

    ASSERT_FALSE(guard.isNull()) << "the room card was freed with the board";
    EXPECT_EQ(room->get_parent(), game->discard());
    EXPECT_FALSE(room->is_visible());
    EXPECT_FALSE(room->is_minimized);
    // Nothing of the visit waits on, and no catch of clicks lies over the end screen.
    EXPECT_EQ(room->task_count(), 0);
    EXPECT_EQ(restore_overlay(), nullptr);
    EXPECT_EQ(hero->get_resolving(), nullptr);
    ASSERT_FALSE(kept_guard.isNull()) << "the kept room card was freed with the board";
    EXPECT_EQ(kept->get_parent(), game->discard());
    EXPECT_FALSE(kept->is_in_group(QStringLiteral("Save")));
    ASSERT_FALSE(offered_guard.isNull()) << "the card lying on the kept room was freed with the board";
    EXPECT_EQ(offered->get_parent(), game->discard());
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomEndOfGameRow,
    ::testing::Values(EndCase{"PotionHidden", "Global/Rooms/AlchemistLab", 3, 7, false, true},
                      EndCase{"CaveInHidden", "Global/Rooms/CaveIn", 1, 10, true, true},
                      EndCase{"WallHidden", "Global/Rooms/CrushingWall", 1, 10, true, true},
                      EndCase{"PotionShown", "Global/Rooms/AlchemistLab", 3, 7, false, false}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

}  // namespace
