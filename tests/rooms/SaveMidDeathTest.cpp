// A run saved while a hero's death is under way (the room's damage took its last health) and
// continued: the death goes on, so that the party, the panel and the room go on without that hero.
#include <gtest/gtest.h>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "engine/AudioServer.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/SceneRegistry.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "rooms/Room.h"
#include "support/RunInPlay.h"
#include "support/World.h"

namespace {

using engine::Node;

// The party flow's steps the board calls by name, as no-ops.
class MidDeathGlobal : public core::Global {
    Q_OBJECT

public:
    Q_INVOKABLE void prune_heroes() {}
    Q_INVOKABLE void won_game() {}
};
GLOAM_REGISTER_CLASS(MidDeathGlobal);

class MidDeathSideBar : public Node {
    Q_OBJECT

public:
    Q_INVOKABLE void popup_centered() {}
    Q_INVOKABLE void _on_GameBoard_item_rect_changed() {}
};

class SaveMidDeath : public testing_support::World {
protected:
    MidDeathGlobal* g = nullptr;
    core::GameBoard* board = nullptr;

    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
        g = new MidDeathGlobal;
        g->initialized = true;  // no start-up loads
        root()->add_child(g);
        g->initialized = false;
        g->HINTS_ON = false;
        auto* game =
            qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
        ASSERT_NE(game, nullptr);
        g->add_child(game);
        g->move_child(game, 0);
        for (const char* id : {"Crusader", "Rogue"}) {
            heroes::Hero* h = testing_support::dealt_hero(game, QLatin1String(id));
            ASSERT_NE(h, nullptr);
            testing_support::join_party(g, h);
        }
        board = qobject_cast<core::GameBoard*>(
            engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard")));
        ASSERT_NE(board, nullptr);
        if (Node* real = board->get_node_or_null(QStringLiteral("SideBar"))) real->free();
        add<MidDeathSideBar>(board, QStringLiteral("SideBar"));
        root()->add_child(board);
        advance(1.0);
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        World::TearDown();
    }

    core::Game* game() const { return qobject_cast<core::Game*>(g->get_game()); }
    board::DungeonMap* panel() const { return board->get_dungeon_map(); }
    heroes::Hero* hero(const char* name) const {
        return qobject_cast<heroes::Hero*>(game()->hero_deck()->get_node_or_null(QLatin1String(name)));
    }
    heroes::Hero* active() const {
        return qobject_cast<heroes::Hero*>(g->Heroes.value(g->active_hero).data());
    }

    // The map room next to the entrance turns up the room card of that scene.
    board::MapRoomBase* room_holding(const QString& scene_name) {
        board::MapCard* card = panel()->get_map();
        for (const QString& colour : core::Game::ROOM_COLOURS)
            if (core::Deck* deck = game()->room_deck(colour))
                for (Node* c : deck->get_children())
                    if (c->get_name().startsWith(scene_name)) {
                        board::MapRoomBase* at = card->adjacent_rooms(card->entrance()).front();
                        at->type = colour;
                        at->room_name = c->get_name();
                        return at;
                    }
        return nullptr;
    }
    rooms::Room* visible_room() const {
        for (Node* c : panel()->get_children())
            if (auto* r = qobject_cast<rooms::Room*>(c);
                r && r->is_visible() && r->type != QLatin1String("Black"))
                return r;
        return nullptr;
    }
    bool shown(const engine::CanvasItem* c) const { return c && c->is_visible_in_tree(); }

    // In a Cave In the crusader fails its dodge with 1 health left (the room's damage on the first
    // level) and takes the damage: its death begins.
    void crusader_fails_the_dodge() {
        board::MapRoomBase* at = room_holding(QStringLiteral("CaveIn"));
        ASSERT_NE(at, nullptr);
        click(at);
        ASSERT_TRUE(run_until(
            [&] {
                return visible_room() && !visible_room()->is_busy && shown(visible_room()->right_button());
            },
            20.0));
        heroes::Hero* crusader = hero("Crusader");
        ASSERT_EQ(active(), crusader);
        crusader->health = 1;
        click(visible_room()->right_button());
        ASSERT_TRUE(run_until([&] { return heroes::HeroChecks::pending_d10(*crusader) != nullptr; }, 20.0));
        heroes::Dice* die = heroes::HeroChecks::pending_d10(*crusader);
        die->die_roll = 10;
        die->update_num(0);
        ASSERT_TRUE(run_until([&] { return shown(die->button("Accept")); }));
        click(die->button("Accept"));
        // The token, and again after the last chance before a lethal hit, until the health goes.
        ASSERT_TRUE(run_until(
            [&] {
                auto* token = qobject_cast<engine::CanvasItem*>(crusader->get_taking_damage());
                if (shown(token)) click(token);
                return crusader->health == 0;
            },
            20.0));
        ASSERT_TRUE(crusader->is_dying());
    }

    void save_and_continue() {
        engine::Task<bool> saving = g->save_game(true);
        ASSERT_TRUE(run_until([&] { return !saving.is_pending(); }));
        ASSERT_TRUE(saving.result());
        g->initialized = true;
        engine::Task<bool> loading = g->load_game(true);
        ASSERT_TRUE(run_until([&] { return !loading.is_pending(); }, 30.0));
        ASSERT_TRUE(loading.result());
    }
};

TEST_F(SaveMidDeath, ADeathCaughtBySaveGoesOnAfterContinue) {
    ASSERT_NO_FATAL_FAILURE(crusader_fails_the_dodge());
    ASSERT_FALSE(hero("Crusader")->is_dead);
    ASSERT_NO_FATAL_FAILURE(save_and_continue());

    // The continued run: the crusader dies and the rogue takes over, its stats on the panel.
    heroes::Hero* crusader = hero("Crusader");
    heroes::Hero* rogue = hero("Rogue");
    ASSERT_TRUE(crusader && rogue);
    EXPECT_TRUE(crusader->is_dead);
    EXPECT_FALSE(crusader->rendered()->is_visible()) << "the burnt body stands on the board again";
    EXPECT_EQ(active(), rogue);
    auto* health =
        qobject_cast<engine::Label*>(board->get_node_or_null(QStringLiteral("Heroes/Stats/Health/amount")));
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->get_text(), QString::number(rogue->health));

    // The room starts again for the rogue alone, readable, and lets it go after its dodge.
    ASSERT_TRUE(run_until(
        [&] { return visible_room() && !visible_room()->is_busy && shown(visible_room()->right_button()); },
        20.0));
    rooms::Room* room = visible_room();
    // Its words in the card's own type, and on its buttons.
    EXPECT_EQ(room->title_label()->get_text(), QStringLiteral("Cave In"));
    EXPECT_DOUBLE_EQ(room->title_label()->get_modulate().alphaF(), 1.0);
    for (engine::Label* l : {room->title_label(), room->description_label()}) {
        EXPECT_EQ(l->get_font_color(), QColor(0x2b, 0x1d, 0x12)) << l->get_name().toStdString();
        EXPECT_GE(l->get_font_size(), 40) << l->get_name().toStdString();
        EXPECT_EQ(l->get_align(), engine::Label::Align::Center) << l->get_name().toStdString();
    }
    EXPECT_EQ(room->right_button()->get_text(), room->get_act_text());
    EXPECT_FALSE(room->left_button()->get_text().isEmpty());
    EXPECT_FALSE(room->hide_button()->get_text().isEmpty());
    click(room->right_button());
    ASSERT_TRUE(run_until([&] { return heroes::HeroChecks::pending_d10(*rogue) != nullptr; }, 20.0));
    heroes::Dice* die = heroes::HeroChecks::pending_d10(*rogue);
    die->die_roll = 1;
    die->update_num(0);
    ASSERT_TRUE(run_until([&] { return shown(die->button("Accept")); }));
    click(die->button("Accept"));
    ASSERT_TRUE(run_until([&] { return !panel()->is_exploring() && !visible_room(); }, 30.0));
    EXPECT_TRUE(rogue->resting);
    EXPECT_TRUE(take_errors().isEmpty());
}

// The last hero's death caught by the save: the continued run is lost, not left waiting.
TEST_F(SaveMidDeath, TheLastHerosDeathEndsTheContinuedRun) {
    heroes::Hero* rogue = hero("Rogue");
    rogue->health = 0;  // fell earlier
    rogue->is_dead = true;
    ASSERT_NO_FATAL_FAILURE(crusader_fails_the_dodge());
    ASSERT_NO_FATAL_FAILURE(save_and_continue());
    EXPECT_TRUE(hero("Crusader")->is_dead);
    EXPECT_TRUE(g->game_over);
    EXPECT_FALSE(panel()->is_exploring());
    EXPECT_TRUE(take_errors().isEmpty());
}

// A hero that died before the save: its figure burnt away and does not come back with the run.
TEST_F(SaveMidDeath, ABodyBurntBeforeTheSaveStaysAway) {
    ASSERT_NO_FATAL_FAILURE(crusader_fails_the_dodge());
    ASSERT_TRUE(run_until([&] { return hero("Crusader")->is_dead; }, 30.0));
    ASSERT_NO_FATAL_FAILURE(save_and_continue());
    advance(0.5);
    ASSERT_TRUE(hero("Crusader")->is_dead);
    EXPECT_FALSE(hero("Crusader")->rendered()->is_visible());
    EXPECT_TRUE(hero("Rogue")->rendered()->is_visible());
    EXPECT_TRUE(take_errors().isEmpty());
}

}  // namespace

#include "SaveMidDeathTest.moc"
