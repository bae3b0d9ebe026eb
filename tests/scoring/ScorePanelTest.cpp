#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Global.h"
#include "core/GuiButton.h"
#include "core/TextPopup.h"
#include "engine/Label.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"
#include "scoring/GameScore.h"
#include "scoring/PlayerData.h"
#include "scoring/ScorePanel.h"
#include "support/RunInPlay.h"
#include "support/World.h"

using scoring::ScorePanel;
using scoring::SubScore;

namespace {

class ScorePanelWorld : public testing_support::World {
protected:
    void SetUp() override {
        World::SetUp();
        game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
        profile = new scoring::PlayerData;
        profile->set_name(QStringLiteral("PlayerData"));
        global->add_child(profile);
        hero = testing_support::dealt_hero(game, QStringLiteral("Crusader"));
        ASSERT_NE(hero, nullptr);
        testing_support::join_party(global, hero);
        global->active_hero = 0;
    }

    scoring::GameScore* book() const { return game->game_score(); }

    ScorePanel* open_panel(const QString& title = QLatin1String(ScorePanel::VICTORY)) {
        auto* p =
            qobject_cast<ScorePanel*>(engine::SceneRegistry::instance(QStringLiteral("Scoring/ScorePanel")));
        EXPECT_NE(p, nullptr);
        p->title = title;
        p->set_position(QPointF(600, 60));
        root()->add_child(p);
        return p;
    }

    core::Global* global = nullptr;
    core::Game* game = nullptr;
    scoring::PlayerData* profile = nullptr;
    heroes::Hero* hero = nullptr;
};

TEST_F(ScorePanelWorld, PointsShowTheirSign) {
    const std::vector<std::pair<int, QString>> cases = {{0, "+0"}, {12, "+12"}, {-200, "-200"}, {-1, "-1"}};
    for (const auto& [points, text] : cases) EXPECT_EQ(SubScore::signed_points(points), text) << points;
}

// The rows count up one after the other, each after its half-second wait, then the total, then
// the button; the button ends the panel once.
TEST_F(ScorePanelWorld, RowsCountUpInOrderAndTheButtonFinishesOnce) {
    book()->add_to_score("Room", "Cave In", 10);
    book()->add_to_score("Prestige", "Crusader killed on L2", -200);
    ScorePanel* panel = open_panel();
    int finished = 0;
    QObject::connect(panel, &ScorePanel::finished, panel, [&finished] { ++finished; });
    const QList<SubScore*> rows = panel->rows();
    ASSERT_EQ(rows.size(), scoring::GameScore::CATEGORIES.size());
    EXPECT_EQ(rows.first()->name_label()->get_text(), "Room Score:");

    advance(1.9);
    EXPECT_FALSE(panel->is_visible());
    advance(0.2);
    EXPECT_TRUE(panel->is_visible());
    EXPECT_TRUE(rows[0]->is_visible());
    EXPECT_FALSE(rows[1]->is_visible());
    EXPECT_EQ(rows[0]->value_label()->get_text(), "+10");
    advance(0.5);
    EXPECT_TRUE(rows[1]->is_visible());
    EXPECT_EQ(rows[1]->value_label()->get_text(), "+0");

    ASSERT_TRUE(run_until([&] { return panel->finished_button()->is_visible(); }));
    const int prestige = int(scoring::GameScore::CATEGORIES.indexOf("Prestige"));
    EXPECT_EQ(rows[prestige]->value_label()->get_text(), "-200");
    EXPECT_EQ(panel->total_row()->value_label()->get_text(), "-190");
    for (SubScore* r : rows) EXPECT_TRUE(r->is_visible()) << r->get_name().toStdString();

    click(panel->finished_button());
    advance(0.1);
    click(panel->finished_button());
    advance(0.1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(panel->finished_button()->is_disabled());
}

// A click while the first row waits ends that wait; every later row follows at once, each row
// finishes once and the total is queued for the lifetime score once.
TEST_F(ScorePanelWorld, AClickDuringTheFirstRowSkipsTheWaitsAndQueuesTheTotalOnce) {
    book()->add_to_score("Room", "Cave In", 10);
    book()->add_to_score("Monster", "Goblin", 25);
    ScorePanel* panel = open_panel();
    std::map<SubScore*, int> updates;
    QList<SubScore*> all = panel->rows();
    all << panel->total_row();
    for (SubScore* r : all) QObject::connect(r, &SubScore::updated, r, [&updates, r] { ++updates[r]; });
    advance(2.1);
    ASSERT_TRUE(all.first()->is_waiting());
    click(panel);
    advance(0.05);
    EXPECT_TRUE(panel->finished_button()->is_visible());
    // Clicks while nothing waits change nothing.
    click(panel);
    advance(3.0);
    for (SubScore* r : all) EXPECT_EQ(updates[r], 1) << r->get_name().toStdString();
    ASSERT_EQ(profile->score_queue().size(), 1);
    EXPECT_EQ(profile->score_queue().first(), 35);
}

TEST_F(ScorePanelWorld, OnlyAPositiveTotalOfARegularGameIsQueued) {
    struct Case {
        int points;
        int campaign;
        int queued;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0}, {-30, 0, 0}, {40, 1, 0}, {40, 0, 1}}) {
        book()->clear();
        book()->add_to_score("Room", "Somewhere", c.points);
        global->campaign = c.campaign;
        profile->update_player_score();  // empties the queue
        ScorePanel* panel = open_panel();
        advance(2.1);
        click(panel);
        ASSERT_TRUE(run_until([&] { return panel->total_row()->has_finished(); }));
        EXPECT_EQ(profile->score_queue().size(), c.queued) << c.points << " campaign " << c.campaign;
        panel->free();
    }
}

TEST_F(ScorePanelWorld, ARowOpensItsItemsLeftOfItselfAndAnEmptyRowNothing) {
    book()->add_to_score("Room", "Cave In", 10);
    book()->add_to_score("Room", "Bat Swarm", 5);
    ScorePanel* panel = open_panel();
    advance(2.1);
    click(panel);
    advance(0.1);
    SubScore* room = panel->rows()[0];
    SubScore* monster = panel->rows()[1];
    click(monster);
    advance(0.1);
    EXPECT_EQ(monster->get_node_or_null("Itemized"), nullptr);
    click(room);
    advance(0.1);
    auto* popup = qobject_cast<core::TextPopup*>(room->get_node_or_null("Itemized"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->line_count(), 2);
    const double want =
        std::max(0.0, room->get_global_position().x() - SubScore::POPUP_SHIFT - popup->get_size().width());
    EXPECT_DOUBLE_EQ(popup->get_global_position().x(), std::round(want));
}

TEST_F(ScorePanelWorld, TheVictoryTitleNamesEpicAndLegendaryWins) {
    struct Case {
        bool solo;
        int difficulty;
        int campaign;
        double die_error;
        QString heading;
        QString title;
        QString decoration;
    };
    const std::vector<Case> cases = {
        {true, 0, 0, -1.0, "Victory!", "Epic Victory!", "epic_victory"},
        {true, 0, 0, -1.1, "Victory!", "Legendary Victory!", "legendary_victory"},
        {true, 1, 0, -1.1, "Victory!", "Victory!", "victory"},
        {false, 0, 0, -2.0, "Victory!", "Victory!", "victory"},
        {true, 0, 1, -2.0, "Victory!", "Victory!", "victory"},
        {true, 0, 0, -2.0, "Defeat", "Defeat", ""},
    };
    for (const Case& c : cases) {
        hero->is_solo = c.solo;
        global->difficulty = c.difficulty;
        global->campaign = c.campaign;
        global->dieError = c.die_error;
        ScorePanel* panel = open_panel(c.heading);
        EXPECT_EQ(panel->title_label()->get_text(), c.title) << c.title.toStdString() << " " << c.die_error;
        for (const char* d : {"victory", "epic_victory", "legendary_victory"})
            EXPECT_EQ(panel->decoration(QLatin1String(d))->is_visible(), c.decoration == QLatin1String(d))
                << c.title.toStdString() << " " << d;
        panel->free();
    }
}

}  // namespace
