/*
 * Drives the game in frames: step() moves two clocks, game time that pause and scale affect and
 * unscaled time that they do not, then fires what has come due, runs the nodes' process in tree
 * order and frees queued nodes last. Between these phases flush() drains one queue of deferred
 * functions and coroutine resumptions, so a scheduled coroutine continues there. Nodes entering or
 * leaving raise structure_version_, which tells the group and processing lists that their order is
 * stale. Nothing is locked, so calls must come from one thread.
 */
#include "engine/SceneTree.h"

#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "engine/Invoke.h"
#include "engine/Log.h"
#include "engine/Timer.h"

namespace engine {
namespace {
SceneTree* g_current = nullptr;

// Root of every tree: a plain node named "root".
class RootNode : public Node {
public:
    RootNode() { set_name(QStringLiteral("root")); }
};

// Frame lengths are differences of these boundaries, so rounding never adds up. With 1,000,000
// ticks and 60 frames per second, for instance, the boundaries 16666, 33333 and 50000 give steps
// of 16666, 16667 and 16667.
constexpr int64_t frame_boundary(uint64_t frame) {
    return int64_t(frame * uint64_t(SceneTree::TICKS_PER_SECOND) / uint64_t(SceneTree::FPS));
}

// Tree-order key: child indices from the root down.
std::vector<int> order_key(const Node* n) {
    // The first child of the root's third child gets {2, 0}. Compared as vectors, {2} sorts before
    // {2, 0} and that before {3}, so parents precede their children.
    std::vector<int> idx;
    for (; n && n->get_parent(); n = n->get_parent()) idx.push_back(n->get_index());
    std::reverse(idx.begin(), idx.end());
    return idx;
}

void sort_tree_order(std::vector<Node*>& nodes) {
    std::vector<std::pair<std::vector<int>, Node*>> keyed;
    keyed.reserve(nodes.size());
    for (Node* n : nodes) keyed.emplace_back(order_key(n), n);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = keyed[i].second;
}
}  // namespace

SceneTree::SceneTree(ClockMode mode) : mode_(mode) {
    previous_current_ = g_current;
    g_current = this;
    root_ = new RootNode;
    root_->propagate_enter(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    stop_real_time();
    // Nodes go first, while the queue and wait tables still work, so that flush() can run whatever
    // their teardown schedules.
    root_->free();
    root_ = nullptr;
    flush();
    queue_.clear();
    // Frames owned by nodes outside the tree may still hold entries: they must not reach us later.
    for (auto* table : {&game_waits_, &unscaled_waits_})
        for (auto& [k, e] : *table) {
            e->tree = nullptr;
            if (e->owned_by_tree()) delete e;
        }
    for (NextFrameAwaiter* a : next_frame_) a->tree = nullptr;
    for (Timer* t : timers_) t->registered_ = false;
    if (g_current == this) g_current = previous_current_;
}

SceneTree* SceneTree::current() { return g_current; }

void SceneTree::set_time_scale(double scale) {
    // Zero is accepted: game time then stands still while unscaled time runs on.
    if (!std::isfinite(scale) || scale < 0) {
        Log::error(QStringLiteral("Time scale %1 is out of range; keeping %2").arg(scale).arg(time_scale_));
        return;
    }
    time_scale_ = scale;
}

void SceneTree::advance(double seconds) {
    // Written as a negation so that NaN also ends here: pending work runs, but no frame passes.
    if (!(seconds > 0)) {
        flush();
        return;
    }
    const int64_t frames = std::max<int64_t>(1, std::llround(seconds * FPS));
    for (int64_t i = 0; i < frames; ++i) step_frame();
}

void SceneTree::step_frame() { step(frame_boundary(frames_ + 1) - frame_boundary(frames_)); }

void SceneTree::step(int64_t unscaled_delta) {
    if (in_step_) {
        Log::error(QStringLiteral("SceneTree::step called from inside a frame; ignored"));
        return;
    }
    in_step_ = true;
    flush();
    unscaled_delta = std::max<int64_t>(0, unscaled_delta);
    unscaled_ticks_ += unscaled_delta;
    int64_t game_delta = 0;
    if (!paused_) {
        // The carry keeps fractions of a tick that floor() cuts off. At scale 0.5, two steps of 3
        // ticks give 1.5, so 1 with 0.5 carried, then 2.0, so 2: together the exact 3.
        const double exact = double(unscaled_delta) * time_scale_ + scaled_carry_;
        game_delta = int64_t(std::floor(exact));
        scaled_carry_ = exact - double(game_delta);
        game_ticks_ += game_delta;
    }
    run_timers();
    run_due(game_waits_, game_ticks_);
    run_due(unscaled_waits_, unscaled_ticks_);
    std::vector<NextFrameAwaiter*> nf;
    // Swapped out first, so an await begun while these fire waits for the next step.
    nf.swap(next_frame_);
    for (NextFrameAwaiter* a : nf) a->fire();
    flush();

    if (!paused_) {
        // The flag covers nodes that switch processing on or off in place, the version covers
        // changes of the tree.
        if (processing_dirty_ || processing_version_ != structure_version_) {
            std::vector<Node*> members(processing_members_.begin(), processing_members_.end());
            sort_tree_order(members);
            processing_.assign(members.begin(), members.end());
            processing_dirty_ = false;
            processing_version_ = structure_version_;
        }
        // Only the next frame's step rebuilds the list, so a node's process may change the tree.
        const double delta = double(game_delta) / TICKS_PER_SECOND;
        for (size_t i = 0; i < processing_.size(); ++i) {
            // Checked again at its turn, because a node processed earlier may have deleted this
            // one, removed it from the tree, stopped its processing or queued it for deletion.
            Node* n = processing_[i].data();
            if (n && n->tree_ == this && n->processing_ && !n->queued_free_) n->process_frame(delta);
        }
    }
    emit process_frame();
    flush();
    free_queued();
    flush();
    ++frames_;
    // Cleared before the signal, so a frame_done handler may itself call step().
    in_step_ = false;
    emit frame_done();
}

void SceneTree::start_real_time() {
    if (real_timer_) return;
    mode_ = ClockMode::Real;
    real_timer_ = new QTimer(this);
    real_timer_->setTimerType(Qt::PreciseTimer);
    // Whole milliseconds, so 60 FPS would give 16. This sets just how often frames come; their
    // length is measured from the wall clock.
    real_timer_->setInterval(1000 / FPS);
    wall_.start();
    wall_last_ = 0;
    connect(real_timer_, &QTimer::timeout, this, [this] {
        // Microseconds are used as ticks here, which fits only a TICKS_PER_SECOND of 1,000,000.
        const int64_t now = wall_.nsecsElapsed() / 1000;
        // A long stall (debugger, suspended laptop) must not fast-forward the game.
        const int64_t delta = std::min<int64_t>(now - wall_last_, TICKS_PER_SECOND / 10);
        // Storing the real time drops the surplus: after a 3 s stall the tree moves on by 0.1 s
        // and the other 2.9 s are never made up.
        wall_last_ = now;
        step(delta);
    });
    real_timer_->start();
}

void SceneTree::stop_real_time() {
    delete real_timer_;
    real_timer_ = nullptr;
}

void SceneTree::defer(std::function<void()> fn) {
    Deferred d;
    d.fn = std::move(fn);
    queue_.push_back(std::move(d));
}

void SceneTree::schedule(const std::shared_ptr<FrameCtl>& ctl, uint64_t token, bool cancel) {
    Deferred d;
    d.ctl = ctl;
    d.token = token;
    d.cancel = cancel;
    queue_.push_back(std::move(d));
}

void SceneTree::run_item(Deferred& d) {
    if (d.fn) {
        d.fn();
        return;
    }
    PromiseBase* p = d.ctl->promise;
    // The frame is gone, or its token has changed since this item was queued, so the resumption is
    // stale.
    if (!p || d.ctl->token != d.token) return;
    if (d.cancel || p->doomed) {
        destroy_frame(p);
        return;
    }
    p->running = true;
    p->handle.resume();
    // Reread through the control block, because the coroutine may have ended during resume() and
    // left p dangling.
    if (PromiseBase* q = d.ctl->promise; q && q->doomed && !q->running) destroy_frame(q);
}

void SceneTree::flush() {
    // A nested call can return at once, since the outer loop goes on until the queue is empty,
    // including items added meanwhile.
    if (flushing_) return;
    flushing_ = true;
    while (!queue_.empty()) {
        Deferred d = std::move(queue_.front());
        queue_.pop_front();
        run_item(d);
        if (!doomed_.empty()) reap_doomed();
    }
    reap_doomed();
    flushing_ = false;
}

void SceneTree::doom(const std::shared_ptr<FrameCtl>& ctl) { doomed_.push_back(ctl); }

void SceneTree::reap_doomed() {
    if (doomed_.empty()) return;
    std::vector<std::shared_ptr<FrameCtl>> keep;
    std::vector<std::shared_ptr<FrameCtl>> list;
    // Destroying a frame may doom others; they land in the emptied doomed_ and wait for a later
    // pass, as do frames still running.
    list.swap(doomed_);
    for (auto& ctl : list) {
        PromiseBase* p = ctl->promise;
        if (!p) continue;
        if (p->running)
            keep.push_back(ctl);
        else
            destroy_frame(p);
    }
    doomed_.insert(doomed_.end(), keep.begin(), keep.end());
}

void SceneTree::add_timed(TimedEntry* e, double seconds) {
    const bool game = e->base == TimeBase::Game;
    const int64_t now = game ? game_ticks_ : unscaled_ticks_;
    // Negative, NaN and infinite times all become 0, due at the current tick.
    const int64_t d = std::isfinite(seconds) ? std::llround(std::max(0.0, seconds) * TICKS_PER_SECOND) : 0;
    e->tree = this;
    e->due_tick = now + d;
    // Makes keys unique and lets entries due at the same tick run in the order they were added.
    e->seq = ++seq_;
    (game ? game_waits_ : unscaled_waits_).emplace(TimedKey{e->due_tick, e->seq}, e);
}

void SceneTree::remove_timed(TimedEntry* e) {
    auto& table = e->base == TimeBase::Game ? game_waits_ : unscaled_waits_;
    table.erase(TimedKey{e->due_tick, e->seq});
    e->tree = nullptr;
}

void SceneTree::run_due(std::map<TimedKey, TimedEntry*>& table, int64_t now) {
    while (!table.empty() && table.begin()->first.first <= now) {
        TimedEntry* e = table.begin()->second;
        // Unlinked before due(), which may then delete the entry or add it again. The loop starts
        // from begin() afresh because due() may change the table.
        table.erase(table.begin());
        e->tree = nullptr;
        e->due();
    }
}

void SceneTree::add_next_frame(NextFrameAwaiter* a) { next_frame_.push_back(a); }

void SceneTree::remove_next_frame(NextFrameAwaiter* a) { std::erase(next_frame_, a); }

void SceneTree::queue_delete(Node* node) { free_queue_.emplace_back(node); }

void SceneTree::free_queued() {
    while (!free_queue_.empty()) {
        std::vector<QPointer<Node>> list;
        list.swap(free_queue_);
        for (const QPointer<Node>& n : list)
            if (n) n->free();
    }
}

void SceneTree::timer_started(Timer* t) { timers_.push_back(t); }

void SceneTree::timer_stopped(Timer* t) { std::erase(timers_, t); }

void SceneTree::run_timers() {
    if (timers_.empty()) return;
    // Collected first, since fire() may start, stop or delete timers; the checks are repeated
    // before firing.
    std::vector<QPointer<Timer>> due;
    for (Timer* t : timers_)
        if (t->running_ && t->due_tick_ <= game_ticks_) due.emplace_back(t);
    std::sort(due.begin(), due.end(), [](const QPointer<Timer>& a, const QPointer<Timer>& b) {
        return a->due_tick_ < b->due_tick_;
    });
    for (const QPointer<Timer>& t : due)
        if (t && t->running_ && t->due_tick_ <= game_ticks_) t->fire();
}

void SceneTree::node_entered(Node* n) {
    ++structure_version_;
    for (const QString& g : n->groups_) group_add(g, n);
    if (n->processing_) set_processing_member(n, true);
    emit node_added(n);
}

void SceneTree::node_exiting(Node* n) {
    ++structure_version_;
    for (const QString& g : n->groups_) group_remove(g, n);
    if (n->processing_) set_processing_member(n, false);
    emit node_removed(n);
}

void SceneTree::set_processing_member(Node* n, bool member) {
    if (member)
        processing_members_.insert(n);
    else
        processing_members_.erase(n);
    processing_dirty_ = true;
}

void SceneTree::group_add(const QString& group, Node* n) {
    Group& g = groups_[group];
    g.members.push_back(n);
    // Forces a sort even when a node joins a group without any change to the tree. Removal needs
    // none, as erasing keeps the order.
    g.sorted_version = -1;
}

void SceneTree::group_remove(const QString& group, Node* n) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    std::erase(it->second.members, n);
}

std::vector<Node*>& SceneTree::sorted_group(Group& g) {
    if (g.sorted_version != structure_version_) {
        sort_tree_order(g.members);
        g.sorted_version = structure_version_;
    }
    return g.members;
}

std::vector<Node*> SceneTree::get_nodes_in_group(const QString& group) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return {};
    return sorted_group(it->second);
}

Node* SceneTree::get_first_node_in_group(const QString& group) {
    auto it = groups_.find(group);
    if (it == groups_.end() || it->second.members.empty()) return nullptr;
    return sorted_group(it->second).front();
}

void SceneTree::call_group(const QString& group, const QByteArray& method, const QVariantList& args) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    std::vector<Node*>& members = sorted_group(it->second);
    // A copy, because the called methods may change the group or delete members. Nodes that join
    // during the call are not reached.
    std::vector<QPointer<Node>> list(members.begin(), members.end());
    static QSet<QString> reported;
    for (const QPointer<Node>& n : list) {
        if (!n || n->tree_ != this) continue;
        if (call_method(n, method, args) == CallResult::BadArguments) {
            const QString key = group + QLatin1Char('|') + QString::fromLatin1(method) + QLatin1Char('|') +
                                QString::fromLatin1(n->metaObject()->className());
            if (!reported.contains(key)) {
                reported.insert(key);
                Log::error(QStringLiteral("call_group(\"%1\", %2): the arguments do not fit %3::%2")
                               .arg(group, QString::fromLatin1(method),
                                    QString::fromLatin1(n->metaObject()->className())));
            }
        }
    }
}

}  // namespace engine
