/*
 * Renders the victory and defeat screens at the end of a played run and judges the drawn image by
 * counting pixels. The fixture starts a run and fills its score. Each test then deals heroes, sets
 * their state and calls shown(), which puts the screen into the tree and runs it until the score
 * panel's finish button appears. The hero and run state has to be set before that call, because
 * the panel counts up inside it.
 */
#include <gtest/gtest.h>

#include "board/Defeat.h"
#include "board/Win.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/GuiButton.h"
#include "engine/AudioServer.h"
#include "engine/Label.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"
#include "scoring/GameScore.h"
#include "scoring/ScorePanel.h"
#include "support/DrawWorld.h"
#include "support/RunInPlay.h"

namespace {

class EndScreenLook : public testing_support::DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        engine::AudioServer::get().reset();
        // The global pointer starts null and gets its value in this call, so nothing may use it
        // earlier.
        game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
        scoring::GameScore* s = game->game_score();
        s->add_to_score("Room", "Cave In", 20);
        s->add_to_score("Room", "Bat Swarm", 15);
        s->add_to_score("Monster", "Goblin", 30);
        s->add_to_score("Level", "L1", 1);
        s->add_to_score("Level", "L2", 4);
        s->add_to_score("Item Use", "Rope on Cave In", 5);
        // The negative entry brings the sum of the seven down from 75 to 25.
        s->add_to_score("Prestige", "Monk killed on L2", -50);
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        DrawWorld::TearDown();
    }
    // The screen with its panel counted up to the end.
    board::EndScreen* shown(const QString& path) {
        auto* s = qobject_cast<board::EndScreen*>(engine::SceneRegistry::instance(path));
        EXPECT_NE(s, nullptr);
        root()->add_child(s);
        // add_child appends the screen as the last child, so the move is what places it right
        // behind the global object.
        root()->move_child(s, global->get_index() + 1);
        EXPECT_TRUE(run_until([&] { return s->score_panel()->finished_button()->is_visible(); }, 20.0));
        advance(1.5);
        return s;
    }
    core::Global* global = nullptr;
    core::Game* game = nullptr;
};

TEST_F(EndScreenLook, VictoryWithItsHeroesAndItsScore) {
    QList<heroes::Hero*> party;
    for (const char* id : {"Crusader", "Sorceress", "Monk", "DwarfMiner"}) {
        heroes::Hero* h = testing_support::dealt_hero(game, QLatin1String(id));
        testing_support::join_party(global, h);
        party << h;
    }
    // Index 2 is the Monk, by the order of the id list. Index 0 stays alive, as marker 0 is
    // checked below.
    party[2]->health = 0;
    board::EndScreen* win = shown(QStringLiteral("GameBoard/Win"));
    const QImage img = render();
    keep(img, QStringLiteral("victory"));
    const QRect panel = win->score_panel()->get_global_rect().toRect();
    // Words on the parchment: many ink pixels that are not the parchment's own colour.
    EXPECT_GT(count_not(img, panel.adjusted(80, 140, -80, -120), QColor(0xe8, 0xd9, 0xb5), 40), 2000);
    // The figures stand on their markers.
    auto* w = static_cast<board::Win*>(win);
    const QPoint front = w->marker(0)->get_global_position().toPoint();
    // The box is centred on the marker and ends 40 pixels above it: a marker at (500, 600) gives x
    // from 440 and y from 400, 120 wide and 160 high.
    EXPECT_GT(count_not(img, QRect(front.x() - 60, front.y() - 200, 120, 160), QColor(0, 0, 0), 10), 1000);
}

TEST_F(EndScreenLook, DefeatWithItsScore) {
    heroes::Hero* h = testing_support::dealt_hero(game, QStringLiteral("Rogue"));
    testing_support::join_party(global, h);
    h->health = 0;
    board::EndScreen* defeat = shown(QStringLiteral("GameBoard/Defeat"));
    const QImage img = render();
    keep(img, QStringLiteral("defeat"));
    const QRect panel = defeat->score_panel()->get_global_rect().toRect();
    // The insets leave out the panel's border: a 600 by 700 panel is counted over its inner 440 by
    // 440.
    EXPECT_GT(count_not(img, panel.adjusted(80, 140, -80, -120), QColor(0xe8, 0xd9, 0xb5), 40), 2000);
}

}  // namespace

namespace {

TEST_F(EndScreenLook, ALegendaryVictoryOfASoloHero) {
    heroes::Hero* h = testing_support::dealt_hero(game, QStringLiteral("ElfRanger"));
    testing_support::join_party(global, h);
    h->is_solo = true;
    global->difficulty = 0;
    global->dieError = -2.5;
    board::EndScreen* win = shown(QStringLiteral("GameBoard/Win"));
    EXPECT_EQ(win->score_panel()->title_label()->get_text(), "Legendary Victory!");
    keep(render(), QStringLiteral("victory_legendary"));
}

}  // namespace
