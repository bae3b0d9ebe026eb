// The game board's scene descriptions: every picture they name exists, and the board builds with
// the pieces the rest of the game reaches by name, in the order its drawing and restore need.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/GameBoard.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "support/World.h"

namespace {

// Every string value under `v` that names a file of the art folder.
void art_paths(const QJsonValue& v, QStringList* out) {
    if (v.isString() && v.toString().startsWith(QLatin1String("assets/art/"))) out->append(v.toString());
    if (v.isArray())
        for (const QJsonValue& e : v.toArray()) art_paths(e, out);
    if (v.isObject())
        for (const QJsonValue& e : v.toObject()) art_paths(e, out);
}

class BoardData : public testing_support::World {};

TEST_F(BoardData, EveryPictureTheBoardScenesNameExists) {
    const QDir dir(engine::Storage::data_path(QStringLiteral("data/scenes/GameBoard")));
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_TRUE(files.contains(QStringLiteral("GameBoard.json")));
    int named = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList paths;
        art_paths(QJsonDocument::fromJson(f.readAll()).object(), &paths);
        for (const QString& p : paths) {
            EXPECT_TRUE(QFileInfo::exists(engine::Storage::data_path(p))) << p.toStdString();
            ++named;
        }
    }
    EXPECT_GE(named, 3);  // the floor, the torches, the settings button
}

TEST_F(BoardData, TheBoardHoldsThePiecesOtherPartsReachByName) {
    engine::Node* board = engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard"));
    ASSERT_NE(board, nullptr);
    for (const char* path :
         {"DungeonMap", "BoardOverlay", "BoardOverlay/updateSkin", "Heroes/HeroSlot", "Heroes/Stats",
          "Heroes/Stats/XP", "InventoryBar", "CombatPos", "SettingsButton", "GameLog", "Skip", "Timer"})
        EXPECT_NE(board->get_node_or_null(QLatin1String(path)), nullptr) << path;
    // The skin lies under the map, and a rebuilt map goes straight after it.
    EXPECT_EQ(board->get_node("DungeonMap")->get_index(), board->get_node("BoardOverlay")->get_index() + 1);
    EXPECT_TRUE(errors().isEmpty());
    board->free();
}

}  // namespace
