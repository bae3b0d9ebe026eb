/*
 * Checks that scenes described by JSON files can be loaded through the global object's resource
 * queue. Each test gets a temporary description folder with one good and one malformed file, and a
 * started global object. One test follows the good scene from queueing to a finished instance; the
 * other checks that the malformed one ends its task with an error instead of leaving it pending.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Global.h"
#include "core/ResourceQueue.h"
#include "engine/CanvasItem.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneResource.h"
#include "support/World.h"

using core::Global;
using testing_support::World;

namespace {

// Scenes that exist only as descriptions load through the background loader like coded ones.
class SceneLoad : public World {
protected:
    // The files are written and the folder is switched before the global object is created, so its
    // startup already runs against the temporary folder.
    void SetUp() override {
        World::SetUp();
        previous_dir_ = engine::SceneRegistry::description_dir();
        write("Screens/Plain.json", R"({"type": "engine::CanvasItem", "properties": {"visible": false}})");
        write("Screens/Broken.json", "{ not json");
        engine::SceneRegistry::set_description_dir(dir_.path());
        // Cleared after the switch, so nothing cached from the former folder answers for the new
        // one.
        engine::SceneRegistry::clear_cache();
        global_ = add<Global>(root(), "Global");
        ASSERT_TRUE(run_until([&] { return global_->startup_finished().fired(); }));
    }
    // The description folder is a static setting that outlives the test, so the former one is put
    // back and the cache emptied again.
    void TearDown() override {
        engine::SceneRegistry::set_description_dir(previous_dir_);
        engine::SceneRegistry::clear_cache();
        World::TearDown();
    }
    void write(const QString& rel, const QByteArray& text) {
        const QString path = QDir(dir_.path()).filePath(rel);
        // Creates the Screens subfolder first, because opening a file for writing does not create
        // missing folders.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Deletes its folder when the fixture is destroyed, which is after TearDown has pointed the
    // registry elsewhere.
    QTemporaryDir dir_;
    QString previous_dir_;
    Global* global_ = nullptr;
};

TEST_F(SceneLoad, ADescribedSceneLoadsInStagesAndInstancesOnTheMainThread) {
    EXPECT_TRUE(engine::SceneResource::is_scene_path(QStringLiteral("Screens/Plain")));
    EXPECT_FALSE(engine::SceneResource::is_scene_path(QStringLiteral("Screens/Nothing")));
    core::ResourceQueue* queue = global_->resource_queue();
    // Queued explicitly so that the stage count can be read before the scene is asked for.
    queue->queue_resource(QStringLiteral("Screens/Plain"));
    EXPECT_EQ(queue->get_stage_count(QStringLiteral("Screens/Plain")), 2);
    engine::Task<core::LoadedScene> t = global_->get_resource(QStringLiteral("Screens/Plain"));
    ASSERT_TRUE(run_until([&] { return t.is_done(); }));
    auto* item = qobject_cast<engine::CanvasItem*>(t.result().instance);
    ASSERT_NE(item, nullptr);
    // Hidden is what the description sets, so this shows that its properties were applied.
    EXPECT_FALSE(item->is_visible());
    EXPECT_EQ(item->get_scene_file_path(), QStringLiteral("Screens/Plain"));
    // The instance was never added to the tree, so the test has to delete it.
    delete item;
}

TEST_F(SceneLoad, ABrokenDescriptionFailsWithItsNameAndTheWaitEnds) {
    engine::Task<core::LoadedScene> t = global_->get_resource(QStringLiteral("Screens/Broken"));
    // The limit of 2.0 makes a wait that never ends fail here.
    ASSERT_TRUE(run_until([&] { return t.is_done(); }, 2.0));
    EXPECT_FALSE(t.result().ok());
    EXPECT_EQ(t.result().instance, nullptr);
    EXPECT_TRUE(global_->resource_queue()->has_failed(QStringLiteral("Screens/Broken")));
    const QStringList errs = take_errors();
    // Must stop the test when the list is empty, as first() needs an element.
    ASSERT_FALSE(errs.isEmpty());
    EXPECT_TRUE(errs.first().contains(QStringLiteral("Screens/Broken"))) << errs.first().toStdString();
}

}  // namespace
