/*
 * Checks the engine's time: the frame clock, timers, tweens and a coroutine that waits for a
 * tween. Time moves only when a test calls advance(), which runs whole frames at 60 per second, so
 * results do not depend on the machine's speed. Nodes have to be in the tree to take part, which
 * is why the tests add them under root() first. Expected values are therefore taken after whole
 * frames, with tolerances where a value is read mid-way.
 */
#include <gtest/gtest.h>

#include <QColor>

#include "engine/CanvasItem.h"
#include "engine/Task.h"
#include "engine/Timer.h"
#include "engine/Tween.h"
#include "support/World.h"

using engine::Node;
using engine::SceneTree;
using engine::Tween;
using testing_support::World;

namespace {

class Clock : public World {};

// At a million ticks a second a frame is 16666.67 ticks. Cutting the fraction off each frame would
// leave 600 frames 400 ticks short, so the exact totals show that it is carried along.
TEST_F(Clock, FramesAreWholeTicksWithoutDrift) {
    advance(10.0);
    EXPECT_EQ(tree().frame_count(), 600u);
    EXPECT_EQ(tree().unscaled_ticks(), 10 * SceneTree::TICKS_PER_SECOND);
    EXPECT_EQ(tree().game_ticks(), 10 * SceneTree::TICKS_PER_SECOND);
    EXPECT_EQ(tree().ticks_msec(), 10000);
    // Scaled game time keeps its fraction: a third of the speed over 3 s is exactly 1 s.
    tree().set_time_scale(1.0 / 3.0);
    // The clocks already stand at 10 s, so the slowed part is measured as a difference from here.
    const int64_t g0 = tree().game_ticks(), u0 = tree().unscaled_ticks();
    advance(3.0);
    EXPECT_NEAR(double(tree().game_ticks() - g0), 1e6, 1.0);
    EXPECT_EQ(tree().unscaled_ticks() - u0, 3 * SceneTree::TICKS_PER_SECOND);
    tree().set_time_scale(-1);
    EXPECT_EQ(take_errors().size(), 1);
    // A refused scale reports one error and leaves the previous one in force.
    EXPECT_DOUBLE_EQ(tree().time_scale(), 1.0 / 3.0);
}

TEST_F(Clock, OneShotRepeatingAndSceneTimers) {
    auto* once = add<engine::Timer>(root(), "Once");
    auto* rep = add<engine::Timer>(root(), "Repeat");
    int once_hits = 0, rep_hits = 0;
    QObject::connect(once, &engine::Timer::timeout, [&] { ++once_hits; });
    QObject::connect(rep, &engine::Timer::timeout, [&] { ++rep_hits; });
    once->set_one_shot(true);
    once->start(0.25);
    rep->start(0.1);
    advance(0.24);
    EXPECT_EQ(once_hits, 0);
    // 0.24 s holds 14 whole frames, so one frame of the 0.25 s is left.
    EXPECT_NEAR(once->get_time_left(), 0.25 - 14.0 / 60, 1e-5);
    advance(0.02);
    EXPECT_EQ(once_hits, 1);
    EXPECT_TRUE(once->is_stopped());
    advance(1.0);
    EXPECT_EQ(once_hits, 1);
    // 1.26 s have passed since the start, which holds twelve full periods of 0.1 s.
    EXPECT_EQ(rep_hits, 12);
    rep->stop();
    advance(1.0);
    EXPECT_EQ(rep_hits, 12);

    // A timer out of the tree does not count; it resumes where it was.
    rep->start(0.5);
    advance(0.3);
    root()->remove_child(rep);
    advance(5.0);
    root()->add_child(rep);
    // 0.3 s of the 0.5 s ran before the removal, so 0.2 s remain: 0.19 s is not enough, and the
    // next 0.02 s is.
    advance(0.19);
    EXPECT_EQ(rep_hits, 12);
    advance(0.02);
    EXPECT_EQ(rep_hits, 13);

    // A QPointer turns null when its object is deleted, so the test can ask whether the timer is
    // gone without touching freed memory.
    QPointer<engine::SceneTimer> st = new engine::SceneTimer;
    root()->add_child(st);
    int st_hits = 0;
    QObject::connect(st, &engine::Timer::timeout, [&] { ++st_hits; });
    st->start(0.2);
    advance(0.21);
    EXPECT_EQ(st_hits, 1);
    EXPECT_FALSE(st);  // freed itself at the end of that frame
}

// Gives the tween a plain double property to find by name. Q_OBJECT in a source file needs the
// generated moc file included at the end.
class Dummy : public engine::CanvasItem {
    Q_OBJECT
    Q_PROPERTY(double energy MEMBER energy)
public:
    double energy = 0;
};

// Runs four tracks on one tween. The modulate track waits 0.5 s and then takes 0.5 s: alpha is
// still 1 at 0.5 s, half at 0.75 s and 0 from 1 s on.
TEST_F(Clock, TweensInterpolateByNameWithEasing) {
    auto* item = add<Dummy>(root(), "Item");
    auto* tween = add<Tween>(item, "Tween");
    tween->interpolate_property(item, "position", QPointF(0, 0), QPointF(100, 50), 1.0);
    tween->interpolate_property(item, "modulate", QColor(255, 255, 255, 255), QColor(255, 255, 255, 0), 0.5,
                                Tween::Trans::Linear, Tween::Ease::InOut, 0.5);
    tween->interpolate_property(item, "energy", 0.0, 2.0, 1.0, Tween::Trans::Quad, Tween::Ease::In);
    std::vector<double> steps;
    tween->interpolate_method(item, [&](const QVariant& v) { steps.push_back(v.toDouble()); }, 0.0, 1.0, 0.1);
    int completed = 0;
    QObject::connect(tween, &Tween::tween_all_completed, [&] { ++completed; });
    tween->start();
    advance(0.5);
    EXPECT_NEAR(item->get_position().x(), 50, 1.0);
    EXPECT_NEAR(item->get_modulate().alphaF(), 1.0, 0.01);
    EXPECT_NEAR(item->energy, 2.0 * 0.25, 0.05);  // quadratic ease-in at half time
    advance(0.25);
    EXPECT_NEAR(item->get_modulate().alphaF(), 0.5, 0.05);
    advance(0.3);
    EXPECT_EQ(item->get_position(), QPointF(100, 50));
    EXPECT_DOUBLE_EQ(item->energy, 2.0);
    EXPECT_EQ(item->get_modulate().alpha(), 0);
    // One signal for the whole tween, although the method track was done after 0.1 s.
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(tween->finished_event().fired());
    ASSERT_FALSE(steps.empty());
    // The last call gets the exact end value, even when a frame lands past it.
    EXPECT_DOUBLE_EQ(steps.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));

    // Bad targets are refused with a message; nothing runs.
    EXPECT_FALSE(tween->interpolate_property(item, "no_such_property", 0, 1, 1.0));
    EXPECT_FALSE(tween->interpolate_property(item, "energy", 0, 1, -1.0));
    EXPECT_EQ(take_errors().size(), 2);
}

TEST_F(Clock, EasingCurvesHitTheirEnds) {
    // The loops cast numbers to enum values and rely on Back and OutIn being the last ones; an
    // entry added after them would not be covered.
    for (int t = 0; t <= int(Tween::Trans::Back); ++t)
        for (int e = 0; e <= int(Tween::Ease::OutIn); ++e) {
            EXPECT_NEAR(Tween::ease(0.0, Tween::Trans(t), Tween::Ease(e)), 0.0, 1e-9) << t << "/" << e;
            EXPECT_NEAR(Tween::ease(1.0, Tween::Trans(t), Tween::Ease(e)), 1.0, 1e-9) << t << "/" << e;
        }
    EXPECT_NEAR(Tween::ease(0.5, Tween::Trans::Sine, Tween::Ease::In), 1 - std::cos(M_PI / 4), 1e-6);
}

class Fader : public Node {
    Q_OBJECT
public:
    // The tween is a child of the item, so freeing the item takes the tween with it. The task is
    // then cancelled at the await, and the queue_free() after it does not run on a dead pointer.
    // start() must come before the await, because nothing later would set the tween going.
    engine::Task<> fade(engine::CanvasItem* item, double duration) {
        auto* tw = new Tween;
        item->add_child(tw);
        tw->interpolate_property(item, "modulate", QVariant(), QColor(255, 255, 255, 0), duration);
        tw->start();
        co_await tw->finished_event();
        tw->queue_free();
    }
};

TEST_F(Clock, AFadeAwaitsItsTweenAndAFreedTargetEndsIt) {
    auto* fader = add<Fader>(root(), "Fader");
    auto* item = add<Dummy>(root(), "Item");
    engine::Task<> t = fader->fade(item, 0.3);
    advance(0.31);
    EXPECT_TRUE(t.is_done());
    EXPECT_EQ(item->get_modulate().alpha(), 0);
    // The screen closes in the middle of the animation: the fade is cancelled, nothing dangles.
    auto* item2 = add<Dummy>(root(), "Item2");
    engine::Task<> t2 = fader->fade(item2, 1.0);
    advance(0.5);
    item2->free();
    // Runs past the moment the fade would have ended, so a leftover wake-up would show here.
    advance(1.0);
    EXPECT_TRUE(t2.is_cancelled());
    EXPECT_EQ(fader->task_count(), 0);
}

}  // namespace

#include "TimeTest.moc"
