#pragma once
#include "engine/Node.h"

namespace engine {

// Counts game time while in the tree. One-shot or repeating; emits timeout().
class Timer : public Node {
    Q_OBJECT
    Q_PROPERTY(double wait_time READ get_wait_time WRITE set_wait_time)
    Q_PROPERTY(bool one_shot READ is_one_shot WRITE set_one_shot)
    Q_PROPERTY(bool autostart READ has_autostart WRITE set_autostart)

public:
    Timer() = default;
    ~Timer() override;

    double get_wait_time() const { return wait_time_; }
    void set_wait_time(double s) { wait_time_ = s; }
    bool is_one_shot() const { return one_shot_; }
    void set_one_shot(bool b) { one_shot_ = b; }
    bool has_autostart() const { return autostart_; }
    void set_autostart(bool b) { autostart_ = b; }

    // Starts (or restarts) with `seconds`, or wait_time when negative.
    Q_INVOKABLE void start(double seconds = -1.0);
    Q_INVOKABLE void stop();
    bool is_stopped() const { return !running_; }
    double get_time_left() const;

signals:
    void timeout();

protected:
    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;

private:
    friend class SceneTree;
    void fire();
    int64_t wait_ticks() const;

    double wait_time_ = 1.0;
    bool one_shot_ = false;
    bool autostart_ = false;
    bool running_ = false;
    bool registered_ = false;
    int64_t due_tick_ = 0;
    int64_t left_when_out_ = 0;  // remaining ticks while out of the tree
};

// A one-shot timer that frees itself (at the end of the frame) once it has timed out.
class SceneTimer : public Timer {
    Q_OBJECT
public:
    SceneTimer();
};

}  // namespace engine
