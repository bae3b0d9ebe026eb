// The level exits, the boss and the end screens against the rules that read them: one exit card
// per level in the regular game, each a kept Black card open to trading; a boss in its deck; the
// quest variants of the exits; the end screens' markers and panels.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/Win.h"
#include "core/Game.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/Monster.h"
#include "rooms/exits/ExitCard.h"
#include "rooms/exits/LakeOfFire.h"
#include "scoring/ScorePanel.h"
#include "support/World.h"

namespace {

class ExitData : public testing_support::World {};

// The deck rows of one deck of the regular game, one entry per copy.
QStringList deck_scenes(const QString& deck) {
    QFile f(core::Game::deck_file(QStringLiteral("Global/Game")));
    // A non-fatal check, since the fatal kind can't be used in a function that returns a value. If
    // the file doesn't open, the list comes out empty and the callers' size checks fail as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    QStringList out;
    for (const QJsonValue& row : all.value(deck).toArray()) {
        // A row without a copies number counts once. A row with copies set to 2 adds its scene
        // twice, so the size of the result is a number of cards, not of rows.
        const int copies = row.toObject().value("copies").toInt(1);
        for (int i = 0; i < copies; ++i) out << row.toObject().value("scene").toString();
    }
    return out;
}

// An empty path counts as missing art and is never joined to the data folder.
bool art_exists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(engine::Storage::data_path(path));
}

// The fatal check inside leaves only this helper, so a caller's loop goes on to the next exit; the
// trace tells which scene a failure belongs to.
void check_exit(const QString& scene) {
    SCOPED_TRACE(scene.toStdString());
    std::unique_ptr<engine::Node> node(engine::SceneRegistry::instance(scene));
    auto* exit = qobject_cast<rooms::ExitCard*>(node.get());
    ASSERT_NE(exit, nullptr) << "an exit card declares level_done";
    // Looks the signal up by its signature in Qt's meta-object, which also searches base classes
    // and answers -1 when there is none. Adding a parameter to the signal would change the
    // signature and fail here.
    EXPECT_GE(exit->metaObject()->indexOfSignal("level_done()"), 0);
    EXPECT_EQ(exit->type, "Black");
    EXPECT_TRUE(exit->persistent);
    EXPECT_TRUE(exit->is_in_group("trading"));
    EXPECT_FALSE(exit->title.isEmpty());
    EXPECT_FALSE(exit->get_description().isEmpty());
    EXPECT_TRUE(art_exists(exit->get_art())) << exit->get_art().toStdString();
    // The pointer covers the early return above. Here ownership is given up first, so that the
    // node goes through its own free() and is not deleted a second time.
    node.release()->free();
}

TEST_F(ExitData, TheRegularGameHasAnExitPerLevelAMapPerLevelAndABoss) {
    const QStringList exits = deck_scenes("BlackRoomDeck");
    // The exits must match the number of levels exactly, while the map deck further down may hold
    // more cards than there are levels.
    EXPECT_EQ(exits.size(), board::DungeonMap::LEVELS);
    for (const QString& s : exits) check_exit(s);
    EXPECT_GE(deck_scenes("MapDeck").size(), board::DungeonMap::LEVELS);
    const QStringList bosses = deck_scenes("BossMonsterDeck");
    ASSERT_FALSE(bosses.isEmpty());
    for (const QString& s : bosses) {
        SCOPED_TRACE(s.toStdString());
        std::unique_ptr<engine::Node> node(engine::SceneRegistry::instance(s));
        auto* boss = qobject_cast<heroes::Monster*>(node.get());
        ASSERT_NE(boss, nullptr);
        EXPECT_TRUE(boss->is_in_group("Boss"));
        EXPECT_TRUE(art_exists(boss->get_art())) << boss->get_art().toStdString();
        EXPECT_GT(boss->max_health, 0);
        node.release()->free();
    }
}

TEST_F(ExitData, TheQuestExitsAndTheLakeInTheWay) {
    // These scenes have to meet the same rules as the regular exits. The 3B lake is among them
    // because it is an exit, unlike the 9A lake below.
    for (const char* s : {"Campaign/Dungeons/Dungeon9A/Stairs", "Campaign/Dungeons/Dungeon7A/Stairs",
                          "Campaign/Dungeons/Dungeon8A/Stairs", "Campaign/Dungeons/Dungeon3B/LakeOfFire"})
        check_exit(QLatin1String(s));
    std::unique_ptr<engine::Node> node(
        engine::SceneRegistry::instance("Campaign/Dungeons/Dungeon9A/LakeOfFire"));
    auto* lake = qobject_cast<rooms::LakeOfFire9A*>(node.get());
    ASSERT_NE(lake, nullptr);
    // A negative index means that neither the class nor its bases declare the signal, so this lake
    // can't announce a finished level.
    EXPECT_LT(lake->metaObject()->indexOfSignal("level_done()"), 0) << "the 9A lake is no exit";
    // Compares the whole list, so a second usable item fails just as a missing carpet does.
    EXPECT_EQ(lake->use_list, QStringList{"Flying Carpet"});
    EXPECT_TRUE(art_exists(lake->get_art()));
    node.release()->free();
}

TEST_F(ExitData, TheEndScreensHaveTheirMarkersPanelsAndArt) {
    std::unique_ptr<engine::Node> win_node(engine::SceneRegistry::instance("GameBoard/Win"));
    auto* win = qobject_cast<board::Win*>(win_node.get());
    ASSERT_NE(win, nullptr);
    // The markers are numbered from 0, so the four are 0 to 3.
    for (int i = 0; i < 4; ++i) EXPECT_NE(win->marker(i), nullptr) << i;
    ASSERT_NE(win->score_panel(), nullptr);
    EXPECT_EQ(win->score_panel()->title, QLatin1String(scoring::ScorePanel::VICTORY));
    std::unique_ptr<engine::Node> defeat(engine::SceneRegistry::instance("GameBoard/Defeat"));
    auto* d = qobject_cast<board::EndScreen*>(defeat.get());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->score_panel(), nullptr);
    // Both end screens have a score panel and the title tells them apart, so the defeat screen
    // must not carry the victory title.
    EXPECT_NE(d->score_panel()->title, QLatin1String(scoring::ScorePanel::VICTORY));
    for (const char* art : {"assets/art/ui/end/victory_background.svg",
                            "assets/art/ui/end/defeat_background.svg", "assets/art/ui/end/victory.svg",
                            "assets/art/ui/end/epic_victory.svg", "assets/art/ui/end/legendary_victory.svg"})
        EXPECT_TRUE(art_exists(QLatin1String(art))) << art;
    // Both screens stay owned until all checks are done, so a fatal failure earlier in the test
    // still releases them.
    win_node.release()->free();
    defeat.release()->free();
}

}  // namespace
