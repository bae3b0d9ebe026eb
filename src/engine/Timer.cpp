/*
 * Turns a wait in seconds into a due tick on the SceneTree's game clock. A running timer is
 * registered with the tree while inside it, and fire() emits timeout and either stops or moves the
 * due tick on. Leaving the tree saves the remaining ticks, and entering again counts on from them,
 * so time spent outside does not count.
 */
#include "engine/Timer.h"

#include <cmath>

#include "engine/SceneTree.h"

namespace engine {

Timer::~Timer() {
    if (registered_ && get_tree()) get_tree()->timer_stopped(this);
}

int64_t Timer::wait_ticks() const {
    // A wait of 0 still gives 1 tick, so a repeating timer moves its due tick forward.
    return std::max<int64_t>(1, std::llround(wait_time_ * SceneTree::TICKS_PER_SECOND));
}

void Timer::start(double seconds) {
    if (seconds >= 0) wait_time_ = seconds;
    running_ = true;
    if (SceneTree* t = get_tree()) {
        due_tick_ = t->game_ticks() + wait_ticks();
        if (!registered_) {
            t->timer_started(this);
            registered_ = true;
        }
    } else {
        left_when_out_ = wait_ticks();
    }
}

void Timer::stop() {
    running_ = false;
    if (registered_ && get_tree()) get_tree()->timer_stopped(this);
    registered_ = false;
}

double Timer::get_time_left() const {
    if (!running_) return 0.0;
    if (SceneTree* t = get_tree())
        return double(std::max<int64_t>(0, due_tick_ - t->game_ticks())) / SceneTree::TICKS_PER_SECOND;
    return double(left_when_out_) / SceneTree::TICKS_PER_SECOND;
}

void Timer::_enter_tree() {
    if (!running_) return;
    SceneTree* t = get_tree();
    due_tick_ = t->game_ticks() + left_when_out_;
    t->timer_started(this);
    registered_ = true;
}

void Timer::_ready() {
    if (autostart_ && !running_) start();
}

void Timer::_exit_tree() {
    if (!registered_) return;
    SceneTree* t = get_tree();
    left_when_out_ = std::max<int64_t>(0, due_tick_ - t->game_ticks());
    t->timer_stopped(this);
    registered_ = false;
}

void Timer::fire() {
    if (one_shot_) {
        // Stopping comes before the signal, so a slot that calls start() is not undone.
        stop();
    } else {
        // Adding to the old due tick keeps the rhythm: wait 10, due 100, fired at 105 gives 110.
        // Fired at 125, 110 has passed, so it becomes 135.
        due_tick_ += wait_ticks();
        if (SceneTree* t = get_tree(); t && due_tick_ <= t->game_ticks()) due_tick_ = t->game_ticks() + wait_ticks();
    }
    emit timeout();
}

SceneTimer::SceneTimer() {
    set_one_shot(true);
    set_name(QStringLiteral("SceneTimer"));
    connect(this, &Timer::timeout, this, [this] { queue_free(); });
}

}  // namespace engine
