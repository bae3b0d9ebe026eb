/*
 * Checks that a progress bar takes its maximum from the global object's scene count and rises by
 * one for each scene_loaded signal. The bar reads the count when it enters the tree, so the count
 * has to be set before add_child or reparent.
 */
#include <gtest/gtest.h>

#include "core/Global.h"
#include "core/LoadProgressBar.h"
#include "engine/AudioServer.h"
#include "engine/SceneRegistry.h"
#include "support/World.h"

using core::Global;
using core::LoadProgressBar;
using testing_support::World;

namespace {

class LoadProgressBarTest : public World {
protected:
    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
        global = new Global;
        global->initialized = true;  // start-up ends before any background loading
        root()->add_child(global);
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        World::TearDown();
    }
    Global* global = nullptr;
};

TEST_F(LoadProgressBarTest, CountsTheScenesTheGlobalObjectLoads) {
    global->num_scenes = 4;
    auto* bar = qobject_cast<LoadProgressBar*>(engine::SceneRegistry::instance("Global/GUI/ProgressBar"));
    ASSERT_NE(bar, nullptr);
    root()->add_child(bar);
    global->num_scenes = 0;  // the loader resets it once the bar has taken it
    EXPECT_EQ(bar->get_z_index(), LoadProgressBar::Z_ORDER);
    EXPECT_EQ(bar->get_max(), 4);
    EXPECT_EQ(bar->get_value(), 0);
    for (int i = 0; i < 3; ++i) emit global->scene_loaded();
    EXPECT_EQ(bar->get_value(), 3);
    EXPECT_DOUBLE_EQ(bar->get_ratio(), 0.75);
    // Re-entering the tree starts over without counting twice.
    bar->reparent(global);
    // Set while the bar hangs under the global object, so the move back to the root picks up 2.
    // The single signal after it must give 1, where a doubled connection would give 2.
    global->num_scenes = 2;
    bar->reparent(root());
    emit global->scene_loaded();
    EXPECT_EQ(bar->get_max(), 2);
    EXPECT_EQ(bar->get_value(), 1);
}

}  // namespace
