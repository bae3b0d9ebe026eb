// The loading bar of a restore, drawn: it counts the records as they come back and is gone after.
#include <gtest/gtest.h>

#include <QDir>

#include "SaveFixtures.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LoadProgressBar.h"
#include "core/LootDeck.h"
#include "core/SaveFormat.h"
#include "engine/AudioServer.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneResource.h"
#include "engine/Storage.h"
#include "support/DrawWorld.h"

using core::Global;
using engine::Node;
using testing_support::DrawWorld;

namespace {

// Uses the drawing world because the test renders frames and looks at the pixels under the bar.
class SaveProgress : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        engine::AudioServer::get().reset();
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        DrawWorld::TearDown();
    }
};

TEST_F(SaveProgress, TheBarMovesWhileARunIsRebuilt) {
    auto* g = new Global;
    root()->add_child(g);
    ASSERT_TRUE(run_until([&] { return g->startup_finished().fired(); }));
    auto* game = qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
    g->add_child(game);
    g->move_child(game, 0);
    // Walks a copy of the child list, since freeing a child changes the list it is in.
    for (Node* dealt : std::vector<Node*>(game->hero_deck()->get_children())) dealt->free();
    for (int i = 0; i < 30; ++i) {
        Node* card = engine::SceneRegistry::instance(QStringLiteral("TestSave/Potion"));
        // Numbered names, Potion0 to Potion29, keep the siblings distinct.
        card->set_name(QStringLiteral("Potion%1").arg(i));
        game->loot_deck()->add_child(card);
    }
    g->initialized = true;
    engine::Task<bool> saving = g->save_game(true);
    ASSERT_TRUE(run_until([&] { return !saving.is_pending(); }));
    ASSERT_TRUE(saving.result());

    QByteArray bytes;
    // The saved file is decoded here to learn its record count, so the expected bar values follow
    // the real save rather than a fixed number.
    ASSERT_EQ(engine::Storage::read_file(QDir(user_dir()).filePath("savefile"), &bytes),
              engine::Storage::Error::Ok);
    core::SaveContents contents;
    QString why;
    ASSERT_TRUE(core::SaveFormat::decode(bytes, &contents, &why, &engine::SceneResource::is_scene_path));
    // The global object, the game scene, 30 cards and whatever else the fresh game dealt.
    const double records = double(contents.num_scenes);
    // The lower bound is 1 global object + 1 game scene + 30 cards = 32.
    ASSERT_GE(records, 32.0);

    engine::Task<bool> restoring = g->load_game(false);
    std::vector<double> shown;
    // The condition doubles as the observer: each time it is evaluated it samples the bar, then
    // tells whether the restore has ended. The bar is looked up afresh every time because it
    // exists for only part of the restore.
    ASSERT_TRUE(run_until([&] {
        if (auto* bar = qobject_cast<core::LoadProgressBar*>(
                root()->get_node_or_null(QStringLiteral("ProgressBar")))) {
            // Stores a value only when it differs from the last one, so repeated looks at an
            // unchanged bar add nothing.
            if (shown.empty() || shown.back() != bar->get_value()) {
                shown.push_back(bar->get_value());
                const QImage img = render();
                keep(img, QStringLiteral("save_progress_%1").arg(shown.size()));
                const QRect r = bar->get_global_rect().toAlignedRect();
                // Something is drawn where the bar is.
                EXPECT_GT(count_not(img, r, Qt::black), r.width() * r.height() / 4);
            }
            EXPECT_EQ(bar->get_max(), records);
        }
        return !restoring.is_pending();
    }));
    ASSERT_TRUE(restoring.result());
    // Eight records a frame: the bar shows 0, then 8 more each frame.
    std::vector<double> expected;
    // With 35 records this gives 0, 8, 16, 24, 32: the last 3 records finish the restore without a
    // bar value of their own. With exactly 32 the list is the same, as the bound is inclusive.
    for (double v = 0; v <= records; v += 8) expected.push_back(v);
    // Exact comparison of doubles is fine here, since small multiples of 8 have no rounding.
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(root()->get_node_or_null(QStringLiteral("ProgressBar")));
}

}  // namespace
