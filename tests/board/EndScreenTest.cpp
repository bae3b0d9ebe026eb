#include <gtest/gtest.h>

#include <QPointer>

#include "board/Defeat.h"
#include "board/Win.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "core/GuiButton.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/SceneRegistry.h"
#include "frontend/GameMenu.h"
#include "heroes/Hero.h"
#include "scoring/GameStats.h"
#include "scoring/PlayerData.h"
#include "scoring/ScorePanel.h"
#include "support/RunInPlay.h"
#include "support/World.h"

namespace {

using board::EndScreen;
using board::Win;

class EndScreenWorld : public testing_support::World {
protected:
    void SetUp() override {
        World::SetUp();
        game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
        auto* profile = new scoring::PlayerData;
        profile->set_name(QStringLiteral("PlayerData"));
        global->add_child(profile);
        menu = add<frontend::GameMenu>(global, "GameMenu");
        board = new core::GameBoard;
        root()->add_child(board);
    }

    QList<heroes::Hero*> party(const QStringList& ids) {
        QList<heroes::Hero*> out;
        for (const QString& id : ids) {
            heroes::Hero* h = testing_support::dealt_hero(game, id);
            testing_support::join_party(global, h);
            out << h;
        }
        global->active_hero = 0;
        return out;
    }

    // As the one who ends the game does: the screen goes under the root just after the global object.
    template <class S>
    S* show(const QString& path) {
        auto* s = qobject_cast<S*>(engine::SceneRegistry::instance(path));
        EXPECT_NE(s, nullptr);
        root()->add_child(s);
        root()->move_child(s, global->get_index() + 1);
        return s;
    }

    // The times the run was handed on to the tavern after a panel (the tavern is not built yet:
    // the game menu opens in its place).
    int tavern_loads() {
        EXPECT_TRUE(take_errors().filter(QStringLiteral("Tavern")).isEmpty());
        return int(prints().filter(QStringLiteral("No tavern to go to after the game")).size());
    }

    void finish_panel(EndScreen* screen) {
        scoring::ScorePanel* panel = screen->score_panel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(run_until([&] { return panel->is_visible(); }));
        click(panel);
        ASSERT_TRUE(run_until([&] { return panel->finished_button()->is_visible(); }));
        click(panel->finished_button());
    }

    core::Global* global = nullptr;
    core::Game* game = nullptr;
    frontend::GameMenu* menu = nullptr;
    QPointer<core::GameBoard> board;
};

// Dead heroes stay off the victory screen; the living ones stand on the markers of their places,
// the one of place 0 in front, each celebrating with the first celebration its figure has.
TEST_F(EndScreenWorld, TheVictoryPlacesEveryLivingHeroOnItsMarker) {
    QList<heroes::Hero*> heroes = party({"Crusader", "Rogue", "Monk", "Sorceress"});
    heroes[2]->health = 0;
    heroes[2]->is_dead = true;

    Win* win = show<Win>(QStringLiteral("GameBoard/Win"));
    advance(0.1);
    for (int i : {0, 1, 3}) {
        const double s = Win::hsc[size_t(i)];
        EXPECT_EQ(heroes[i]->anim_pos()->get_global_position(), win->marker(i)->get_global_position()) << i;
        EXPECT_EQ(heroes[i]->anim_pos()->get_scale(), QPointF(s, s)) << i;
        EXPECT_EQ(heroes[i]->anim_pos()->get_z_index(), 10 * (4 - i)) << i;
        EXPECT_TRUE(heroes[i]->rendered()->is_visible()) << i;
    }
    EXPECT_FALSE(heroes[2]->rendered()->is_visible());
    QString anim;
    engine::AnimationPlayer* player = Win::celebration_player(heroes[0], &anim);
    ASSERT_NE(player, nullptr) << "the figure has its celebrations";
    EXPECT_EQ(anim, Win::anims.first());
    EXPECT_EQ(player->get_current_animation(), anim);
    EXPECT_TRUE(player->get_animation(anim)->loop());

    EXPECT_EQ(game->game_stats()->data.value("result").to_int(), int(scoring::GameStats::Result::WIN));
    EXPECT_EQ(prints().filter(QStringLiteral("Total dice error: ")).size(), 1);
    EXPECT_TRUE(board);
    ASSERT_TRUE(run_until([&] { return win->is_shown(); }));
    advance(0.1);
    EXPECT_FALSE(board) << "the board is freed once the screen is fully shown";

    finish_panel(win);
    advance(0.05);
    EXPECT_FALSE(player->get_animation(anim)->loop()) << "the celebration ends after its cycle";
    QPointer<Win> gone(win);
    ASSERT_TRUE(run_until([&] { return !gone; }));
    advance(0.5);
    EXPECT_EQ(tavern_loads(), 1);
    for (heroes::Hero* h : heroes)
        EXPECT_FALSE(h->anim_pos()->is_visible() && h->health > 0 &&
                     h->anim_pos()->get_modulate().alphaF() > 0.01);
}

// A hero freed while the screen shows is reported when the screen fades and skipped.
TEST_F(EndScreenWorld, AFreedHeroIsReportedAndTheFadeGoesOn) {
    QList<heroes::Hero*> heroes = party({"Crusader", "Rogue"});
    Win* win = show<Win>(QStringLiteral("GameBoard/Win"));
    ASSERT_TRUE(run_until([&] { return win->is_shown(); }));
    heroes[0]->free();
    finish_panel(win);
    QPointer<Win> gone(win);
    ASSERT_TRUE(run_until([&] { return !gone; }));
    advance(0.5);
    EXPECT_EQ(tavern_loads(), 1);
    EXPECT_EQ(prints().filter(QStringLiteral("Invalid reference of deleted hero object")).size(), 1);
    EXPECT_FALSE(heroes[1]->rendered()->is_visible_in_tree() &&
                 heroes[1]->anim_pos()->get_modulate().alphaF() > 0.01);
}

// New Game from the menu while an end screen shows: the new game scene stays, the finished one is
// gone, and the panel's button can no longer hand over to the tavern.
TEST_F(EndScreenWorld, ANewGameFromTheMenuKeepsTheNewGameScene) {
    for (const QString& path : {QStringLiteral("GameBoard/Win"), QStringLiteral("GameBoard/Defeat")}) {
        SCOPED_TRACE(path.toStdString());
        if (!global->get_game()) {
            game = qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
            global->add_child(game);
            global->move_child(game, 0);
        }
        party({"Crusader"});
        QPointer<core::Game> old_game(game);
        auto* screen = show<EndScreen>(path);
        QPointer<EndScreen> alive(screen);
        ASSERT_TRUE(run_until([&] { return screen->score_panel()->is_visible(); }, 5.0));
        menu->popup_centered();
        click(menu->choice("New Game"));
        advance(0.1);
        // The panel's button during the fade: the menu's close came first and has the ending.
        screen->score_panel()->_on_Finished_pressed();
        ASSERT_TRUE(run_until([&] { return !alive; }));
        advance(0.5);
        EXPECT_EQ(tavern_loads(), 0);
        EXPECT_FALSE(old_game);
        ASSERT_NE(global->get_game(), nullptr);
        EXPECT_EQ(global->get_child(0), global->get_game());
        game = qobject_cast<core::Game*>(global->get_game());
        global->Heroes.clear();
        // The menu went on to the hero selection; it is not wanted for the next round.
        ASSERT_TRUE(
            run_until([&] { return root()->get_node_or_null(QStringLiteral("HeroSelect")) != nullptr; }));
        root()->get_node_or_null(QStringLiteral("HeroSelect"))->free();
    }
}

// The defeat screen closes the record as a loss, fades in over three seconds and then frees the board.
TEST_F(EndScreenWorld, TheDefeatClosesTheRecordAsALoss) {
    party({"Crusader"})[0]->health = 0;
    auto* defeat = show<board::Defeat>(QStringLiteral("GameBoard/Defeat"));
    advance(0.1);
    EXPECT_EQ(game->game_stats()->data.value("result").to_int(), int(scoring::GameStats::Result::LOSS));
    EXPECT_EQ(defeat->score_panel()->title, "Defeat");
    advance(2.5);
    EXPECT_FALSE(defeat->is_shown());
    EXPECT_TRUE(board);
    advance(0.6);
    EXPECT_TRUE(defeat->is_shown());
    advance(0.1);
    EXPECT_FALSE(board);
    finish_panel(defeat);
    QPointer<board::Defeat> gone(defeat);
    ASSERT_TRUE(run_until([&] { return !gone; }));
    advance(0.5);
    EXPECT_EQ(tavern_loads(), 1);
    EXPECT_TRUE(menu->is_visible());
}

}  // namespace
