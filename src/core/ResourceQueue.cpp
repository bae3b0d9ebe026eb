/*
 * Loads resources in stages from one queue, stepped by a worker thread or by _process.
 * queue_resource enters a load in both `queue_` and `pending_` and signals the semaphore;
 * worker_pass polls the head and, when a load ends, files the result in `cache_`; get_resource
 * moves a load still under way to the head and waits for it. `mutex_` guards the containers but is
 * released around polls and joins, so anything looked up before an unlock must be looked up again
 * after it. _enter_tree starts the stepping; stop, _exit_tree and the destructor end it.
 */
#include "core/ResourceQueue.h"

#include <QThread>
#include <algorithm>

#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"

namespace core {

using engine::InteractiveLoad;
using engine::ResourceLoader;
using engine::ResourcePtr;

GLOAM_REGISTER_CLASS(ResourceQueue);
GLOAM_REGISTER_SCENE("Global/ResourceQueue", ResourceQueue);

ResourceQueue::ResourceQueue() {
    set_name(QStringLiteral("ResourceQueue"));
}

ResourceQueue::~ResourceQueue() {
    // Quitting with loads queued: the worker finishes the stage it is in and stops.
    {
        // Held for this block only: the worker needs the mutex after its poll, so joining while
        // holding it would hang.
        std::lock_guard lock(mutex_);
        queue_.clear();
    }
    join_worker();
}

void ResourceQueue::_enter_tree() {
    threaded_ = threaded_choice_ >= 0 ? threaded_choice_ == 1
                                      : get_tree()->clock_mode() == engine::SceneTree::ClockMode::Real;
    // Set before the thread starts, because worker_loop returns at once when it finds this false.
    running_ = true;
    if (threaded_)
        start_worker();
    else
        set_process(true);
}

void ResourceQueue::_exit_tree() {
    set_process(false);
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }
    join_worker();
}

void ResourceQueue::set_threaded(bool threaded) {
    threaded_choice_ = threaded ? 1 : 0;
}

void ResourceQueue::_process(double) {
    // One stage a frame, as a worker between frames would roughly manage.
    if (!threaded_ && running_) worker_pass(1);
}

void ResourceQueue::start_worker() {
    // Assigning to a joinable std::thread would terminate the program, so a second call leaves the
    // present worker alone.
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { worker_loop(); });
}

void ResourceQueue::join_worker() {
    // Cleared before the release: a worker asleep in acquire then wakes, sees false and returns.
    // In the other order it could go back to sleep and the join would never end. Without a thread,
    // this is what stops the stepping in _process.
    running_ = false;
    if (!thread_.joinable()) return;
    sem_.release();
    thread_.join();
}

void ResourceQueue::queue_resource(const QString& path, bool p_in_front) {
    std::unique_lock lock(mutex_);
    if (pending_.contains(path)) return;
    failed_.remove(path);
    // Already held by the loader: the entry gets no load, so nothing is queued and get_resource
    // hands the resource over at once.
    if (ResourcePtr held = ResourceLoader::instance().cached(path)) {
        pending_.insert(path, Pending{nullptr, held});
        return;
    }
    lock.unlock();
    std::shared_ptr<InteractiveLoad> load = ResourceLoader::instance().load_interactive(path);
    if (!load) return;  // the loader named the path
    lock.lock();
    // The mutex was open while the load was created, so the path may have been queued meanwhile;
    // this second load is then dropped.
    if (pending_.contains(path)) return;
    if (p_in_front)
        queue_.push_front(load);
    else
        queue_.push_back(load);
    pending_.insert(path, Pending{load, nullptr});
    lock.unlock();
    sem_.release();
}

void ResourceQueue::cancel_resource(const QString& path) {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(path);
    if (it == pending_.end()) return;
    // A poll already under way still runs to its end, since worker_pass holds its own reference to
    // the load.
    if (it->load) std::erase(queue_, it->load);
    pending_.erase(it);
}

int ResourceQueue::get_stage(const QString& path) const {
    std::lock_guard lock(mutex_);
    auto it = pending_.constFind(path);
    return it != pending_.constEnd() && it->load ? it->load->stage() : 0;
}

int ResourceQueue::get_stage_count(const QString& path) const {
    std::lock_guard lock(mutex_);
    auto it = pending_.constFind(path);
    return it != pending_.constEnd() && it->load ? it->load->stage_count() : 0;
}

bool ResourceQueue::is_ready(const QString& path) const {
    std::lock_guard lock(mutex_);
    auto it = pending_.constFind(path);
    return it != pending_.constEnd() && !it->load;
}

QStringList ResourceQueue::queued_paths() const {
    std::lock_guard lock(mutex_);
    QStringList out;
    for (const auto& load : queue_) out << load->path();
    return out;
}

bool ResourceQueue::has_failed(const QString& path) const {
    std::lock_guard lock(mutex_);
    return failed_.contains(path);
}

bool ResourceQueue::cache_holds(const QString& path) const {
    std::lock_guard lock(mutex_);
    return cache_.contains(path);
}

void ResourceQueue::remove_from_cache(const QString& path) {
    std::lock_guard lock(mutex_);
    cache_.remove(path);
}

ResourcePtr ResourceQueue::get_resource(const QString& path) {
    std::unique_lock lock(mutex_);
    auto it = pending_.find(path);
    if (it == pending_.end()) {
        lock.unlock();
        return ResourceLoader::instance().load(path);
    }
    if (!it->load) {
        ResourcePtr r = it->finished;
        pending_.erase(it);
        return r;
    }
    // Copied, because `it` may be invalid once the mutex has been released below.
    const std::shared_ptr<InteractiveLoad> load = it->load;
    if (queue_.empty() || queue_.front() != load) {
        // With a, b, c queued, a call for c makes the order c, a, b, so the wait does not include
        // the loads ahead of it.
        std::erase(queue_, load);
        queue_.push_front(load);
    }
    // Block until the load has left the head of the queue (finished or failed).
    for (;;) {
        lock.unlock();
        if (threaded_)
            QThread::msleep(16);
        else
            worker_pass(1);
        lock.lock();
        if (queue_.empty() || queue_.front() != load) break;
    }
    ResourcePtr r = cache_.value(path);
    pending_.remove(path);
    if (!r) engine::Log::error(QStringLiteral("The scene \"%1\" could not be loaded").arg(path));
    return r;
}

// Each round is one poll, counted across loads: a load that answers GoOn twice and then Done needs
// three calls with `max_stages` 1. The mutex is open during the poll, so other threads can queue,
// cancel and ask meanwhile.
void ResourceQueue::worker_pass(int max_stages) {
    std::unique_lock lock(mutex_);
    // A threaded worker checks `running` between stages, so stop() waits for one stage at most.
    for (int stages = 0; !queue_.empty() && stages < max_stages && (running_ || !threaded_); ++stages) {
        // Read afresh each round, so a load put in front takes over between stages and the former
        // head resumes later.
        const std::shared_ptr<InteractiveLoad> load = queue_.front();
        lock.unlock();
        const InteractiveLoad::Status status = load->poll();
        lock.lock();
        if (status == InteractiveLoad::Status::GoOn) continue;
        const ResourcePtr result = status == InteractiveLoad::Status::Done ? load->result() : nullptr;
        // Stored even when the path was cancelled while its last stage ran: the work is done.
        cache_.insert(load->path(), result);
        if (!result) {
            failed_.insert(load->path());
            engine::Log::error(QStringLiteral("Loading \"%1\" failed").arg(load->path()));
        }
        ResourceLoader::instance().store(result);
        auto it = pending_.find(load->path());
        // Compares the load and not just the path: a path cancelled and queued again during the
        // poll has a new load, whose entry must stay.
        if (it != pending_.end() && it->load == load) pending_.erase(it);
        // Erased by value, as the head may have changed during the poll; after a cancel there is
        // nothing left to erase.
        std::erase(queue_, load);
    }
}

void ResourceQueue::worker_loop() {
    while (running_) {
        // Each queued load adds a permit, but one pass can drain several loads, so a later permit
        // may find the queue empty and its pass returns at once.
        sem_.acquire();
        if (!running_) break;
        worker_pass();
    }
}

void ResourceQueue::stop() {
    // Queued loads are dropped; the program never exits with the worker still running.
    join_worker();
}

}  // namespace core
