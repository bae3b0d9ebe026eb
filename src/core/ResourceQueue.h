#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <climits>
#include <deque>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

#include "engine/Node.h"
#include "engine/ResourceLoader.h"

namespace core {

// Loads scenes in the background: the main loop queues paths, a worker thread advances the first
// queued load a stage at a time, and finished scenes wait in the cache until taken. On a virtual
// clock (tests, bots) the worker's passes run on the main thread once a frame, so runs repeat.
class ResourceQueue : public engine::Node {
    Q_OBJECT

public:
    ResourceQueue();
    ~ResourceQueue() override;

    Q_INVOKABLE void queue_resource(const QString& path, bool p_in_front = false);
    Q_INVOKABLE void cancel_resource(const QString& path);
    Q_INVOKABLE int get_stage(const QString& path) const;
    Q_INVOKABLE int get_stage_count(const QString& path) const;
    Q_INVOKABLE bool is_ready(const QString& path) const;
    // Paths of the loads in progress, in the order the worker takes them.
    QStringList queued_paths() const;
    // A load that ended without a scene (reported once); cleared when the path is queued again.
    Q_INVOKABLE bool has_failed(const QString& path) const;
    // The loaded scene; blocks the main loop while its load is still in progress.
    engine::ResourcePtr get_resource(const QString& path);
    // Ends the worker: it finishes the stage it is in, and is joined.
    Q_INVOKABLE void stop();
    // Whether the worker runs (false once stopped).
    bool is_running() const { return running_; }

    // The finished-scene cache; screens drop their own entry when they no longer need it.
    bool cache_holds(const QString& path) const;
    void remove_from_cache(const QString& path);

    bool is_threaded() const { return threaded_; }
    // Chooses the worker thread (default on a real clock) or stepping on the main thread
    // (default on a virtual clock). Takes effect when the node enters the tree.
    void set_threaded(bool threaded);
    // A pass of the worker on the calling thread: up to `max_stages` stages of the queue's head.
    void worker_pass(int max_stages = INT_MAX);

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    struct Pending {
        std::shared_ptr<engine::InteractiveLoad> load;  // null once finished
        engine::ResourcePtr finished;
    };
    void worker_loop();
    void start_worker();
    void join_worker();

    mutable std::mutex mutex_;
    std::counting_semaphore<> sem_{0};
    std::deque<std::shared_ptr<engine::InteractiveLoad>> queue_;
    QHash<QString, Pending> pending_;
    QHash<QString, engine::ResourcePtr> cache_;
    QSet<QString> failed_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    bool threaded_ = false;
    int threaded_choice_ = -1;  // -1: by the clock
};

}  // namespace core
