/*
 * Keeps account of coroutine frames and decides when one is resumed or destroyed. A frame hangs in
 * its owner's list, while awaiters hold its shared control block and the token from its
 * suspension. schedule_frame() passes both to the current tree, or acts at once without one. The
 * counter, the set and the lists have no locks, so all of this must stay on one thread.
 */
#include "engine/Task.h"

#include <atomic>
#include <cmath>
#include <unordered_set>

#include "engine/FrameCensus.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneTree.h"

namespace engine {
namespace {
int64_t g_live_frames = 0;
// Every live promise, for for_each_live_frame; coroutines run on the main thread only. Never
// destroyed, so that frames ended by static destructors still find it.
std::unordered_set<PromiseBase*>& all_frames() {
    static auto* frames = new std::unordered_set<PromiseBase*>;
    return *frames;
}
}  // namespace

void for_each_live_frame(const std::function<void(const FrameInfo&)>& fn) {
    for (PromiseBase* p : all_frames())
        fn(FrameInfo{p->owner, p->ctl->token, reinterpret_cast<uintptr_t>(p), p->running, p->doomed});
}

int64_t live_frames() {
    return g_live_frames;
}

PromiseBase::PromiseBase(Node* o) : owner(o), ctl(std::make_shared<FrameCtl>()) {
    ctl->promise = this;
    ++g_live_frames;
    all_frames().insert(this);
    if (!owner) Log::error(QStringLiteral("A coroutine was started without an owner node"));
}

// Usually runs after finish_frame() has done the same detaching, so each step checks first whether
// it still applies.
PromiseBase::~PromiseBase() {
    unlink();
    if (ctl->promise == this) ctl->promise = nullptr;
    if (completion && completion->frame == this) completion->frame = nullptr;
    --g_live_frames;
    all_frames().erase(this);
}

void PromiseBase::link() {
    if (linked || !owner) return;
    // New frames go in at the head, so the owner's list runs from newest to oldest.
    next = owner->frames_;
    prev = nullptr;
    if (next) next->prev = this;
    owner->frames_ = this;
    linked = true;
}

void PromiseBase::unlink() {
    if (!linked) return;
    if (prev)
        prev->next = next;
    else
        owner->frames_ = next;
    if (next) next->prev = prev;
    prev = next = nullptr;
    linked = false;
}

void PromiseBase::finish_frame() {
    unlink();
    ctl->promise = nullptr;
    if (completion && completion->frame == this) completion->frame = nullptr;
}

void destroy_frame(PromiseBase* p) {
    // The completion and handle are copied out because destroy() frees the promise that `p` points
    // to. Settling comes last, so whoever is told finds the frame already gone.
    std::shared_ptr<CompletionState> comp = p->completion;
    std::coroutine_handle<> h = p->handle;
    p->finish_frame();
    h.destroy();
    if (comp) comp->settle(CompletionState::Status::Cancelled);
}

void cancel_frame(PromiseBase* p) {
    if (!p || p->ctl->promise != p) return;
    if (p->running) {
        // Destroying a running frame is undefined; it dies at its next suspension.
        p->unlink();
        // A second cancel of a running frame does not queue it twice.
        if (!p->doomed) {
            p->doomed = true;
            if (SceneTree* t = SceneTree::current()) t->doom(p->ctl);
        }
        return;
    }
    destroy_frame(p);
}

void schedule_frame(const std::shared_ptr<FrameCtl>& ctl, uint64_t token, bool cancel) {
    if (SceneTree* t = SceneTree::current()) {
        t->schedule(ctl, token, cancel);
        return;
    }
    // No tree (a test without a world): act at once.
    PromiseBase* p = ctl->promise;
    // A frame that suspended with token 3, went on and suspended again with 4 ignores a late
    // wake-up carrying 3.
    if (!p || ctl->token != token) return;
    if (cancel || p->doomed) {
        destroy_frame(p);
        return;
    }
    // Set before resuming, so a cancel from inside the resumed code marks the frame as doomed
    // instead of destroying it while it runs.
    p->running = true;
    p->handle.resume();
}

void detail::report_unhandled_exception() {
    Log::error(QStringLiteral("A coroutine ended with an exception; its step is cancelled"));
}

Event::Event(Node* owner) : state_(std::make_shared<CompletionState>()) {
    if (owner)
        owner->track_event(state_);
    else
        Log::error(QStringLiteral("An event was made without an owner node"));
}

namespace {
struct DelayEntry : TimedEntry {
    // Weak, so a pending entry does not keep alive an event that nobody else holds.
    std::weak_ptr<CompletionState> state;
    bool owned_by_tree() const override { return true; }
    void due() override {
        if (auto s = state.lock()) s->settle(CompletionState::Status::Done);
        // The entry frees itself, so nothing may touch it after due() returns.
        delete this;
    }
};
}  // namespace

Event delay(Node* owner, double seconds) {
    Event e(owner);
    SceneTree* t = SceneTree::current();
    if (!t) {
        e.fire();
        return e;
    }
    auto* entry = new DelayEntry;
    entry->state = e.completion();
    entry->base = TimeBase::Game;
    t->add_timed(entry, seconds);
    return e;
}

WaitAwaiter::~WaitAwaiter() {
    // The awaiter lives inside the coroutine frame. If the frame dies early, the timetable must
    // not keep a pointer to it.
    if (tree) tree->remove_timed(this);
}

bool WaitAwaiter::await_ready() const noexcept {
    if (SceneTree::current()) return false;
    Log::error(QStringLiteral("wait() with no scene tree: not waiting"));
    return true;
}

void WaitAwaiter::schedule() {
    // current() is not null here: without a tree, await_ready() returns true and the frame never
    // suspends.
    SceneTree::current()->add_timed(this, seconds);
}

void WaitAwaiter::due() {
    schedule_frame(ctl, token, false);
}

NextFrameAwaiter::~NextFrameAwaiter() {
    if (registered && tree) tree->remove_next_frame(this);
}

bool NextFrameAwaiter::await_ready() const noexcept {
    if (SceneTree::current()) return false;
    Log::error(QStringLiteral("next_frame() with no scene tree: not waiting"));
    return true;
}

void NextFrameAwaiter::schedule() {
    tree = SceneTree::current();
    tree->add_next_frame(this);
    registered = true;
}

void NextFrameAwaiter::fire() {
    // Cleared first, so the destructor does not ask the tree to remove an entry that has already
    // fired.
    registered = false;
    schedule_frame(ctl, token, false);
}

}  // namespace engine
