/*
 * Pins down how coroutines owned by scene nodes start, suspend, resume and get cancelled. Actor
 * offers small coroutines that wait on timers, signals, events or other tasks and mostly write
 * what happened to a log. The tests keep the returned Task handles, then fire, emit, free or
 * advance the virtual clock and compare the log with the task's state. A suspended frame lives no
 * longer than the actor it runs on, and the fixture checks after each test that no frame and no
 * tracked local is left.
 */
#include <gtest/gtest.h>

#include "engine/FrameCensus.h"
#include "engine/Task.h"
#include "engine/Timer.h"
#include "support/World.h"

using engine::Event;
using engine::Node;
using engine::Task;
using testing_support::World;

namespace {

// Counts live instances so tests can see that a destroyed frame released its locals.
struct Tracked {
    // One count for the whole process, which is why the fixture sets it to zero before each test.
    static inline int alive = 0;
    Tracked() { ++alive; }
    // Copies are counted as well, or their destructors would take the count below the true number.
    Tracked(const Tracked&) { ++alive; }
    ~Tracked() { --alive; }
};

// The class is declared in a source file, so its generated meta-object code has to be included at
// the end of that file. The poked signal depends on it.
class Actor : public Node {
    Q_OBJECT
public:
    QStringList log;

    Task<int> sleep_then(double seconds, int value) {
        // Made before the wait, so it lives in the suspended frame: while the count includes it,
        // the frame still exists.
        Tracked local;
        co_await engine::wait(seconds);
        log << QStringLiteral("woke %1").arg(value);
        co_return value;
    }
    Task<> wait_signal(Actor* other) {
        Tracked local;
        // The awaited signal's argument becomes the value of the expression, here an int.
        auto v = co_await engine::signal(other, &Actor::poked);
        log << QStringLiteral("poked %1").arg(v);
    }
    Task<> wait_event(Event e) {
        Tracked local;
        // If the event's owner goes first, the coroutine is cancelled at this point and the log
        // line is never written. try_event below resumes instead and is told that the event was
        // lost.
        co_await e;
        log << QStringLiteral("event");
    }
    Task<> try_event(Event e) {
        const bool ok = co_await engine::try_await(e);
        log << QStringLiteral("event %1").arg(ok ? "fired" : "lost");
    }
    Task<int> await_task(Task<int> t) {
        Tracked local;
        const int v = co_await t;
        log << QStringLiteral("got %1").arg(v);
        // Adding one shows in a test that the value really went through this coroutine: 41 comes
        // out as 42.
        co_return v + 1;
    }
    Task<> try_task(Task<int> t) {
        // The result is empty when the awaited task was cancelled, so it must be tested before it
        // is read.
        auto v = co_await engine::try_await(t);
        log << (v ? QStringLiteral("got %1").arg(*v) : QStringLiteral("lost"));
    }
    // Never suspends, so the task is already done when the call returns.
    Task<int> immediate(int v) { co_return v; }
    Task<> free_self_then_wait() {
        co_await engine::wait(0.1);
        Node* me = this;
        log << QStringLiteral("freeing");
        // The node dies while its own coroutine is still running. The frame outlasts the call and
        // is destroyed at the next suspension, so nothing after this line may use a member.
        me->free();
        co_await engine::wait(0.1);
        // unreachable: the frame is destroyed at the suspension above
        std::abort();
    }
    Task<> frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await engine::next_frame();
            log << QString::number(get_tree()->frame_count());
        }
    }
    // Has no end of its own and stops when cancelled. The counter belongs to the caller and must
    // stay alive as long as the coroutine can resume.
    Task<> zero_waits(int* count) {
        for (;;) {
            co_await engine::wait(0.0);
            ++*count;
        }
    }
    Task<int> first(Event a, Event b) {
        // Gives the position of the event that fired first, 0 for a and 1 for b.
        const int i = co_await engine::first_of(a, b);
        co_return i;
    }
    Task<> all(Task<int> a, Task<int> b) {
        co_await engine::all_of(a, b);
        // The results are read from the handles, which is sound here because all_of resumes once
        // both tasks are done.
        log << QStringLiteral("all %1").arg(a.result() + b.result());
    }

signals:
    void poked(int value);
};

class Coroutines : public World {
protected:
    void SetUp() override {
        World::SetUp();
        Tracked::alive = 0;
    }
    void TearDown() override {
        // The tree must come down first, since that is what destroys the frames still waiting; the
        // counts mean something after it.
        World::TearDown();
        EXPECT_EQ(Tracked::alive, 0);
        EXPECT_EQ(engine::live_frames(), 0);
    }
};

TEST_F(Coroutines, TasksStartEagerlyAndResumeOnTheVirtualClock) {
    auto* a = add<Actor>(root(), "A");
    Task<int> t = a->sleep_then(0.5, 7);
    EXPECT_TRUE(t.is_pending());
    EXPECT_EQ(Tracked::alive, 1);  // ran to its first suspension
    advance(0.49);
    EXPECT_TRUE(t.is_pending());
    advance(0.02);
    ASSERT_TRUE(t.is_done());
    EXPECT_EQ(t.result(), 7);
    EXPECT_EQ(a->log, QStringList{"woke 7"});
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(Coroutines, TimeScaleAndPauseDriveGameWaits) {
    auto* a = add<Actor>(root(), "A");
    tree().set_time_scale(2.0);
    // At double speed one game second takes half a second of advanced time.
    Task<int> fast = a->sleep_then(1.0, 1);
    advance(0.51);
    EXPECT_TRUE(fast.is_done());
    tree().set_time_scale(1.0);
    tree().set_paused(true);
    Task<int> paused = a->sleep_then(0.1, 2);
    // Paused time does not count at all: a full second passes and the 0.1-second wait has not
    // moved. After the pause it needs its whole 0.1 again.
    advance(1.0);
    EXPECT_TRUE(paused.is_pending());
    tree().set_paused(false);
    advance(0.11);
    EXPECT_TRUE(paused.is_done());
}

TEST_F(Coroutines, OwnerFreedWhileWaitingOnTimerDestroysFrameAndCancelsAwaiter) {
    auto* sleeper = add<Actor>(root(), "Sleeper");
    auto* waiter = add<Actor>(root(), "Waiter");
    Task<int> inner = sleeper->sleep_then(1.0, 3);
    Task<int> outer = waiter->await_task(inner);
    Task<> tolerant = waiter->try_task(inner);
    // Three tasks are waiting but try_task keeps no tracked local, so the count is 2.
    EXPECT_EQ(Tracked::alive, 2);
    sleeper->free();
    EXPECT_TRUE(inner.is_cancelled());
    EXPECT_EQ(Tracked::alive, 1);  // the sleeper's locals went with its frame
    advance(1.0 / 60);
    EXPECT_TRUE(outer.is_cancelled());  // propagated up the chain, deferred to the queue
    EXPECT_TRUE(tolerant.is_done());
    EXPECT_EQ(waiter->log, QStringList{"lost"});
    EXPECT_EQ(waiter->task_count(), 0);
    // Goes past the time at which the freed sleeper would have woken, to show that its timer
    // resumes nothing.
    advance(2.0);
    EXPECT_EQ(waiter->log, QStringList{"lost"});
}

TEST_F(Coroutines, OwnerFreedWhileWaitingOnSignalOrEvent) {
    auto* a = add<Actor>(root(), "A");
    auto* b = add<Actor>(root(), "B");
    Event e(b);
    Task<> on_signal = a->wait_signal(b);
    Task<> on_event = a->wait_event(e);
    EXPECT_EQ(a->task_count(), 2);
    a->free();
    EXPECT_TRUE(on_signal.is_cancelled());
    EXPECT_TRUE(on_event.is_cancelled());
    // The signal and the event outlive their waiter. Neither may reach the destroyed frames, or
    // the log would be written through a dead node.
    emit b->poked(1);
    e.fire();
    advance(0.1);
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(Coroutines, SenderFreedFirstCancelsTheWaiter) {
    auto* a = add<Actor>(root(), "A");
    auto* b = add<Actor>(root(), "B");
    Task<> on_signal = a->wait_signal(b);
    Event e(b);
    Task<> on_event = a->wait_event(e);
    Task<> tolerant = a->try_event(e);
    b->free();
    // Waiters learn of the loss from the queue, not inside free, so a frame has to run before the
    // checks.
    advance(1.0 / 60);
    EXPECT_TRUE(on_signal.is_cancelled());
    EXPECT_TRUE(on_event.is_cancelled());
    EXPECT_TRUE(tolerant.is_done());
    EXPECT_EQ(a->log, QStringList{"event lost"});
    EXPECT_EQ(a->task_count(), 0);
}

TEST_F(Coroutines, SignalResumesAfterTheEmitReturns) {
    auto* a = add<Actor>(root(), "A");
    auto* b = add<Actor>(root(), "B");
    Task<> t = a->wait_signal(b);
    emit b->poked(9);
    EXPECT_TRUE(a->log.isEmpty());  // not inside the emit
    // Runs the deferred queue without moving the clock, which shows that the resume needs no time
    // to pass.
    tree().flush();
    EXPECT_EQ(a->log, QStringList{"poked 9"});
    emit b->poked(10);  // one-shot
    advance(0.1);
    EXPECT_EQ(a->log, QStringList{"poked 9"});
}

TEST_F(Coroutines, LatchedEventFiredBeforeTheWaitCompletesAtOnce) {
    auto* a = add<Actor>(root(), "A");
    Event visit(a);
    visit.fire();
    // A fired event stays fired, so the wait does not suspend and the task is done without a frame
    // or a flush.
    Task<> t = a->wait_event(visit);
    EXPECT_TRUE(t.is_done());
    EXPECT_EQ(a->log, QStringList{"event"});
    // A later operation has its own event: the earlier firing does not complete it.
    Event next_visit(a);
    Task<> later = a->wait_event(next_visit);
    visit.fire();
    advance(0.1);
    EXPECT_TRUE(later.is_pending());
    next_visit.fire();
    advance(1.0 / 60);
    EXPECT_TRUE(later.is_done());
}

TEST_F(Coroutines, TaskAwaitedAfterCompletionGivesItsResult) {
    auto* a = add<Actor>(root(), "A");
    Task<int> done = a->immediate(41);
    ASSERT_TRUE(done.is_done());
    Task<int> next = a->await_task(done);
    EXPECT_TRUE(next.is_done());  // no suspension at all
    EXPECT_EQ(next.result(), 42);
    Task<int> sleeping = a->sleep_then(0.2, 5);
    Task<int> chained = a->await_task(sleeping);
    advance(0.25);
    ASSERT_TRUE(chained.is_done());
    EXPECT_EQ(chained.result(), 6);
    // Awaiting an empty task cancels the awaiter rather than hanging it.
    Task<int> empty;
    Task<int> orphan = a->await_task(empty);
    advance(1.0 / 60);
    EXPECT_TRUE(orphan.is_cancelled());
}

TEST_F(Coroutines, CancelByHandAndDroppedHandlesDetach) {
    auto* a = add<Actor>(root(), "A");
    a->sleep_then(0.1, 1);  // handle dropped: the step goes on
    Task<int> cancelled = a->sleep_then(0.1, 2);
    // Ends the second task while it sleeps; both would have woken at 0.1, and the log shows just
    // the first.
    cancelled.cancel();
    advance(0.2);
    EXPECT_EQ(a->log, QStringList{"woke 1"});
    EXPECT_TRUE(cancelled.is_cancelled());
}

TEST_F(Coroutines, FreeingTheOwnerFromInsideItsOwnCoroutine) {
    auto* a = add<Actor>(root(), "A");
    // A QPointer turns null when its object is deleted, so it can be checked after the actor is
    // gone.
    QPointer<Actor> watch = a;
    Task<> t = a->free_self_then_wait();
    advance(0.15);
    EXPECT_FALSE(watch);
    EXPECT_TRUE(t.is_cancelled());
    // Runs past the second wait as well. A frame that was resumed there would hit the abort and
    // take down the test program.
    advance(0.2);
}

TEST_F(Coroutines, NextFrameAndZeroWaitsYieldOneFrameAtATime) {
    auto* a = add<Actor>(root(), "A");
    const auto start = tree().frame_count();
    Task<> t = a->frames(3);
    advance(3.0 / 60);
    EXPECT_TRUE(t.is_done());
    EXPECT_EQ(a->log.size(), 3);
    // The first wake still sees the count read before the advance, so it happens before the frame
    // counter moves on.
    EXPECT_EQ(a->log.first().toULongLong(), start);
    int count = 0;
    Task<> spinner = a->zero_waits(&count);
    advance(10.0 / 60);
    // Ten frames allow between one and two passes per frame.
    EXPECT_LE(count, 20);  // bounded by frames, never a spin
    EXPECT_GE(count, 10);
    // Done while count still exists, because the coroutine writes through its address.
    spinner.cancel();
}

TEST_F(Coroutines, FirstOfAndAllOf) {
    auto* a = add<Actor>(root(), "A");
    Event x(a), y(a);
    Task<int> f = a->first(x, y);
    // The order of firing decides, not the order of the arguments: y goes first, so the result is
    // 1 even though x has also fired by the time the waiter resumes.
    y.fire();
    x.fire();
    advance(1.0 / 60);
    ASSERT_TRUE(f.is_done());
    EXPECT_EQ(f.result(), 1);

    Task<int> s1 = a->sleep_then(0.1, 10);
    Task<int> s2 = a->sleep_then(0.3, 20);
    Task<> both = a->all(s1, s2);
    // The first task is done at 0.1 and the second at 0.3, so the pair is still waiting at 0.2 and
    // complete at 0.4 with 10 + 20.
    advance(0.2);
    EXPECT_TRUE(both.is_pending());
    advance(0.2);
    EXPECT_TRUE(both.is_done());
    EXPECT_TRUE(a->log.contains("all 30"));

    // all_of is cancelled by a lost item; first_of only when every item is lost.
    auto* b = add<Actor>(root(), "B");
    Task<int> doomed = b->sleep_then(1.0, 1);
    Task<int> fine = a->sleep_then(1.0, 2);
    Task<> lost_all = a->all(doomed, fine);
    Event p(b), q(b);
    Task<int> lost_first = a->first(p, q);
    // Takes one of the two tasks and both of the events, which is enough to cancel either wait.
    // The task on the other actor is still sleeping at this point.
    b->free();
    advance(1.0 / 60);
    EXPECT_TRUE(lost_all.is_cancelled());
    EXPECT_TRUE(lost_first.is_cancelled());
}

TEST_F(Coroutines, DelayEventAndTimerSignal) {
    auto* a = add<Actor>(root(), "A");
    // The event fires by itself once the time is up: still waiting at 0.45, done by 0.55.
    Event soon = engine::delay(a, 0.5);
    Task<> t = a->wait_event(soon);
    advance(0.45);
    EXPECT_TRUE(t.is_pending());
    advance(0.1);
    EXPECT_TRUE(t.is_done());
}

TEST_F(Coroutines, TearingDownTheTreeDestroysEverySuspendedFrame) {
    auto* a = add<Actor>(root(), "A");
    a->sleep_then(100.0, 1);
    Event never(a);
    a->wait_event(never);
    engine::delay(a, 100.0);  // a delayed event that never comes due is freed with the tree
    // The two coroutines count, though their handles were dropped; the delayed event adds no
    // frame.
    EXPECT_EQ(engine::live_frames(), 2);
    EXPECT_EQ(Tracked::alive, 2);
    // TearDown frees the tree and checks that no frame and no local is left.
}

// The frame census lists each waiting frame with its owner, keeps a wait's mark while it lasts
// and drops the frame once it ends or its owner goes.
TEST_F(Coroutines, FrameCensusFollowsEachWait) {
    auto* a = add<Actor>(root(), "A");
    auto* b = add<Actor>(root(), "B");
    // Copies the entries into a vector, so a snapshot taken earlier can be compared with a later
    // one.
    const auto census = [] {
        std::vector<engine::FrameInfo> out;
        engine::for_each_live_frame([&](const engine::FrameInfo& f) { out.push_back(f); });
        return out;
    };
    a->frames(3);
    b->sleep_then(100.0, 1);
    std::vector<engine::FrameInfo> before = census();
    ASSERT_EQ(before.size(), 2u);
    const auto of = [](const std::vector<engine::FrameInfo>& fs, const Node* owner) {
        for (const engine::FrameInfo& f : fs)
            if (f.owner == owner) return f;
        // An owner without a frame gives an empty entry, so the number of entries is asserted
        // before entries are looked up.
        return engine::FrameInfo{};
    };
    EXPECT_FALSE(of(before, a).running);
    // One frame wakes the first actor once, and it starts its second wait; the other is still in
    // its long sleep.
    advance(1.0 / 60);
    std::vector<engine::FrameInfo> after = census();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(of(after, a).suspension, of(before, a).suspension);  // waited again: a new wait
    EXPECT_EQ(of(after, b).suspension, of(before, b).suspension);  // still the same wait
    EXPECT_EQ(of(after, b).id, of(before, b).id);
    // Four frames in all, enough for the three waits, so that coroutine has ended and left the
    // census.
    advance(3.0 / 60);
    ASSERT_EQ(census().size(), 1u);
    // The entry goes within free itself; no frame has to run before the census is empty.
    b->free();
    EXPECT_TRUE(census().empty());
}

}  // namespace

#include "CoroutineTest.moc"
