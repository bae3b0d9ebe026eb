#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Node.h"
#include "engine/Task.h"

class QTimer;

namespace engine {

class Timer;

// Owns the root node, the frame loop and the clock. Time is counted in whole microsecond ticks
// at two rates: game time (scaled by the time scale, pausable) drives timers, tweens, animations
// and waits; unscaled time drives sound positions, the millisecond clock and time played.
// A virtual clock (tests, bots) moves only through advance(); a real one follows the wall clock.
class SceneTree : public QObject {
    Q_OBJECT

public:
    enum class ClockMode { Virtual, Real };
    static constexpr int FPS = 60;
    static constexpr int64_t TICKS_PER_SECOND = 1000000;

    explicit SceneTree(ClockMode mode = ClockMode::Virtual);
    ~SceneTree() override;

    // The live tree that coroutines and timers use; the most recently created one.
    static SceneTree* current();

    Node* root() const { return root_; }
    ClockMode clock_mode() const { return mode_; }

    int64_t game_ticks() const { return game_ticks_; }
    int64_t unscaled_ticks() const { return unscaled_ticks_; }
    double game_time() const { return double(game_ticks_) / TICKS_PER_SECOND; }
    double unscaled_time() const { return double(unscaled_ticks_) / TICKS_PER_SECOND; }
    // The millisecond clock that clicks and logs read.
    int64_t ticks_msec() const { return unscaled_ticks_ / 1000; }
    uint64_t frame_count() const { return frames_; }

    void set_time_scale(double scale);
    double time_scale() const { return time_scale_; }
    void set_paused(bool paused) { paused_ = paused; }
    bool is_paused() const { return paused_; }

    // One frame of `unscaled_delta` ticks.
    void step(int64_t unscaled_delta);
    // The whole number of frames nearest to `seconds` (at least one when seconds > 0).
    void advance(double seconds);
    void step_frame();
    // Follow the wall clock at FPS frames a second (the program).
    void start_real_time();
    void stop_real_time();

    // Runs queued resumptions and deferred calls, then frees queued nodes.
    void flush();
    void defer(std::function<void()> fn);

    void call_group(const QString& group, const QByteArray& method, const QVariantList& args = {});
    std::vector<Node*> get_nodes_in_group(const QString& group);
    Node* get_first_node_in_group(const QString& group);

    // Engine bookkeeping (not for game code).
    void schedule(const std::shared_ptr<FrameCtl>& ctl, uint64_t token, bool cancel);
    void add_timed(TimedEntry* e, double seconds);
    void remove_timed(TimedEntry* e);
    void add_next_frame(NextFrameAwaiter* a);
    void remove_next_frame(NextFrameAwaiter* a);
    void doom(const std::shared_ptr<FrameCtl>& ctl);
    void queue_delete(Node* node);
    int64_t structure_version() const { return structure_version_; }
    // Counts the changes of the tree that add, remove or move a node input can reach.
    int64_t input_version() const { return input_version_; }
    // Counts changes of any z index in the tree, for orders kept between them.
    int64_t z_version() const { return z_version_; }
    void note_z_change() { ++z_version_; }

signals:
    void process_frame();  // after game processing, before drawing
    void frame_done();     // end of a frame
    void node_added(engine::Node* node);
    void node_removed(engine::Node* node);

private:
    friend class Node;
    friend class Timer;

    struct Deferred {
        std::shared_ptr<FrameCtl> ctl;
        uint64_t token = 0;
        bool cancel = false;
        std::function<void()> fn;
    };
    using TimedKey = std::pair<int64_t, uint64_t>;
    struct Group {
        std::vector<Node*> members;
        int64_t sorted_version = -1;
    };

    void node_entered(Node* n);
    void node_exiting(Node* n);
    void group_add(const QString& group, Node* n);
    void group_remove(const QString& group, Node* n);
    std::vector<Node*>& sorted_group(Group& g);
    void run_due(std::map<TimedKey, TimedEntry*>& table, int64_t now);
    void run_item(Deferred& d);
    void reap_doomed();
    void free_queued();
    void timer_started(Timer* t);
    void timer_stopped(Timer* t);
    void run_timers();

    ClockMode mode_;
    Node* root_ = nullptr;
    int64_t game_ticks_ = 0;
    int64_t unscaled_ticks_ = 0;
    double scaled_carry_ = 0.0;
    uint64_t frames_ = 0;
    double time_scale_ = 1.0;
    bool paused_ = false;
    bool flushing_ = false;
    bool in_step_ = false;
    int64_t structure_version_ = 0;
    int64_t z_version_ = 0;
    int64_t input_version_ = 0;
    uint64_t seq_ = 0;

    std::deque<Deferred> queue_;
    std::map<TimedKey, TimedEntry*> game_waits_;
    std::map<TimedKey, TimedEntry*> unscaled_waits_;
    std::vector<NextFrameAwaiter*> next_frame_;
    std::vector<std::shared_ptr<FrameCtl>> doomed_;
    std::vector<QPointer<Node>> free_queue_;
    // The nodes in the tree that process, kept as they come and go, so that the list of a frame is
    // rebuilt from them alone instead of from a walk of the whole tree.
    std::unordered_set<Node*> processing_members_;
    void set_processing_member(Node* n, bool member);
    // The processing nodes in tree order, rebuilt when the tree or a node's processing changes.
    std::vector<QPointer<Node>> processing_;
    int64_t processing_version_ = -1;
    bool processing_dirty_ = true;
    std::vector<Timer*> timers_;
    std::unordered_map<QString, Group> groups_;

    QTimer* real_timer_ = nullptr;
    QElapsedTimer wall_;
    int64_t wall_last_ = 0;
    int64_t wall_carry_ = 0;
    SceneTree* previous_current_ = nullptr;
};

}  // namespace engine
