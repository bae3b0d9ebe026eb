// The combat screen's data against what reads it: every track of the music table has its recipe
// and its generated loop, the backdrop exists, and every level of the dungeon has music.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/Combat.h"
#include "heroes/CombatRules.h"
#include "support/World.h"

namespace {

class CombatDataTest : public testing_support::World {};

TEST_F(CombatDataTest, MusicTableNamesGeneratedLoopsForEveryLevel) {
    auto* combat = qobject_cast<heroes::Combat*>(engine::SceneRegistry::instance(QStringLiteral("Global/GUI/Combat")));
    ASSERT_NE(combat, nullptr);
    root()->add_child(combat);
    for (int level = 1; level <= 6; ++level) {
        bool fallback = true;
        const QStringList tracks = heroes::CombatRules::tracks_for(combat->musicLevel, level, &fallback);
        EXPECT_FALSE(fallback) << "level " << level;
        EXPECT_FALSE(tracks.isEmpty()) << "level " << level;
        for (const QString& t : tracks) {
            EXPECT_TRUE(QFileInfo::exists(engine::Storage::data_path(QStringLiteral("assets/music/") + t + ".txt")))
                << t.toStdString();
            EXPECT_TRUE(QFileInfo::exists(engine::Storage::generated_dir() + QStringLiteral("/music/") + t + ".wav"))
                << t.toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo::exists(engine::Storage::data_path(QStringLiteral("assets/art/combat/battleground.svg"))));
    combat->free();
}

}  // namespace
