/*
 * Drives the resource queue with fake loads whose number of stages is written in their path, so
 * that progress can be counted exactly. The fixture registers a loader kind for paths that start
 * with test/, zeroes a counter of started loads and adds a queue that moves on as frames are
 * advanced. The tests queue, take, reorder, cancel and fail loads, and the last one uses queues
 * with a worker thread.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "core/ResourceQueue.h"
#include "support/World.h"

using core::ResourceQueue;
using engine::InteractiveLoad;
using engine::ResourceLoader;
using engine::ResourcePtr;
using testing_support::World;

namespace {

// Counts the StagedLoad objects made, so a path answered from what is already held shows as no
// increase.
std::atomic<int> g_loads_started{0};

// "test/<name>/<stages>" loads in that many stages; "test/fail/..." fails at its last stage.
class StagedLoad : public InteractiveLoad {
public:
    explicit StagedLoad(const QString& path) : InteractiveLoad(path) {
        // Sections are counted from 0 between the slashes, so test/a1/3 gives 3 stages.
        stages_ = path.section(QLatin1Char('/'), 2, 2).toInt();
        ++g_loads_started;
    }
    int stage_count() const override { return stages_; }

protected:
    Status run_stage(int stage) override {
        // Stages count from 0: with 3 of them, stages 0 and 1 go on and stage 2 finishes or fails.
        if (stage + 1 < stages_) return Status::GoOn;
        if (path().startsWith(QLatin1String("test/fail/"))) return Status::Failed;
        finish(std::make_shared<engine::Resource>(path()));
        return Status::Done;
    }

private:
    int stages_ = 1;
};

class Loader : public World {
protected:
    void SetUp() override {
        World::SetUp();
        // The loader is one shared instance, so the kind is registered there and not in the queue.
        // A path outside test/ is not taken by it, which the unknown/kind case relies on.
        ResourceLoader::instance().register_kind(
            QStringLiteral("test"), [](const QString& p) { return p.startsWith(QLatin1String("test/")); },
            [](const QString& p) { return std::make_unique<StagedLoad>(p); });
        // The counter is global and would still hold the loads of earlier tests in the same
        // process.
        g_loads_started = 0;
        queue = add<ResourceQueue>(root(), "ResourceQueue");
    }
    ResourceQueue* queue = nullptr;
};

TEST_F(Loader, QueuedLoadsAdvanceAStageAFrameAndQueueingTwiceLoadsOnce) {
    const QString path = QStringLiteral("test/a1/3");
    queue->queue_resource(path);
    queue->queue_resource(path);
    EXPECT_EQ(g_loads_started, 1);
    EXPECT_EQ(queue->get_stage_count(path), 3);
    EXPECT_FALSE(queue->is_ready(path));
    advance(1.0 / 60);
    EXPECT_EQ(queue->get_stage(path), 1);
    advance(2.0 / 60);
    EXPECT_TRUE(queue->cache_holds(path));
    ResourcePtr r = queue->get_resource(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->path(), path);
    EXPECT_EQ(g_loads_started, 1);
}

TEST_F(Loader, APathThePlatformHoldsIsReadyAtOnce) {
    const QString path = QStringLiteral("test/held/2");
    ResourcePtr held = ResourceLoader::instance().load(path);
    ASSERT_TRUE(held);
    // The direct load above counted as one start; clearing it lets the check below show that
    // queueing adds none.
    g_loads_started = 0;
    queue->queue_resource(path);
    EXPECT_TRUE(queue->is_ready(path));
    EXPECT_EQ(queue->get_resource(path), held);
    EXPECT_EQ(g_loads_started, 0);
    EXPECT_FALSE(queue->is_ready(path));  // taken
}

TEST_F(Loader, GettingAQueuedPathMovesItToTheFront) {
    const QString first = QStringLiteral("test/first/5"), middle = QStringLiteral("test/middle/2"),
                  last = QStringLiteral("test/last/5");
    queue->queue_resource(first);
    queue->queue_resource(middle);
    queue->queue_resource(last, /*p_in_front=*/true);
    ResourcePtr r = queue->get_resource(middle);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->path(), middle);
    // Only the requested load ran to its end; the others wait their turn.
    EXPECT_FALSE(queue->cache_holds(first));
    EXPECT_FALSE(queue->cache_holds(last));
    EXPECT_EQ(queue->get_stage(first), 0);
    // The two loads left have 5 stages each, so ten frames are just enough at a stage a frame.
    advance(10.0 / 60);
    EXPECT_TRUE(queue->is_ready(first) || queue->cache_holds(first));
    EXPECT_TRUE(queue->cache_holds(last));
}

TEST_F(Loader, CancelledAndFailedLoads) {
    const QString gone = QStringLiteral("test/gone/3");
    queue->queue_resource(gone);
    queue->cancel_resource(gone);
    advance(0.2);
    EXPECT_FALSE(queue->cache_holds(gone));
    // A cancelled path is forgotten and reports 0 stages instead of 3.
    EXPECT_EQ(queue->get_stage_count(gone), 0);

    const QString bad = QStringLiteral("test/fail/2");
    queue->queue_resource(bad);
    advance(0.2);
    EXPECT_TRUE(queue->has_failed(bad));  // recorded, so nobody waits for it for ever
    EXPECT_FALSE(queue->is_ready(bad));
    EXPECT_EQ(queue->get_resource(bad), nullptr);
    EXPECT_EQ(take_errors().size(), 2);  // the worker and the direct load each named the path
    queue->queue_resource(bad);
    EXPECT_FALSE(queue->has_failed(bad));  // a new try

    // The earlier errors were taken above, so the one expected here comes from this path alone.
    queue->queue_resource(QStringLiteral("unknown/kind"));
    const QStringList errors = take_errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("unknown/kind"));
}

TEST_F(Loader, TheWorkerThreadLoadsAndStopJoinsIt) {
    auto* threaded = new ResourceQueue;
    // Threading is chosen before the node enters the tree; is_threaded confirms afterwards that
    // the choice held.
    threaded->set_threaded(true);
    threaded->set_name("Threaded");
    root()->add_child(threaded);
    ASSERT_TRUE(threaded->is_threaded());
    const QString path = QStringLiteral("test/threaded/4");
    threaded->queue_resource(path);
    ResourcePtr r = threaded->get_resource(path);  // blocks until the worker is done
    ASSERT_TRUE(r);
    EXPECT_EQ(r->path(), path);
    threaded->stop();  // empty queue: joins
    // Stopping with loads queued still joins: the worker ends after its current stage.
    auto* busy = new ResourceQueue;
    busy->set_threaded(true);
    busy->set_name("Busy");
    root()->add_child(busy);
    // 50 loads of 20 stages make 1000 stages of work for stop to cut into.
    for (int i = 0; i < 50; ++i) busy->queue_resource(QStringLiteral("test/busy%1/20").arg(i));
    busy->stop();
    busy->free();
    threaded->free();
}

}  // namespace
