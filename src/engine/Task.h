#pragma once
// Coroutines with an owner node. A frame lives while it is suspended and its owner lives; freeing
// the owner destroys the frame (locals released, never resumed) and cancels whoever awaited it.
// Every resumption runs from the tree's queue, never inside the emit or call that caused it.
//
// GCC 12 miscompiles some co_await shapes. Keep to these (tools/check_coawait.py enforces them):
// at most one co_await per statement, as `auto x = co_await f(args);` or `co_await f(args);`;
// no ?: inside a co_await operand; no lambda in a statement that holds co_await; no co_await inside
// braced or aggregate initialisation.
#include <QMetaObject>
#include <QObject>
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/Completion.h"

namespace engine {

class Node;
class SceneTree;

// What outlives a frame so that late resumptions can tell it is gone or has moved on.
struct FrameCtl {
    PromiseBase* promise = nullptr;  // null once the frame is destroyed
    uint64_t token = 0;              // bumped at every suspension
};

struct PromiseBase {
    explicit PromiseBase(Node* owner);
    ~PromiseBase();
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;

    void on_suspend() {
        running = false;
        ++ctl->token;
    }
    // Detaches the frame from its owner and its control block; the caller destroys it.
    void finish_frame();
    void link();
    void unlink();

    Node* owner;
    PromiseBase* prev = nullptr;
    PromiseBase* next = nullptr;
    bool linked = false;
    bool running = true;  // tasks start eagerly
    bool doomed = false;  // owner freed while the frame was running: destroy at its next suspension
    bool failed = false;
    std::shared_ptr<FrameCtl> ctl;
    std::coroutine_handle<> handle;
    std::shared_ptr<CompletionState> completion;
};

// Cancels a frame: destroyed now when suspended, at its next suspension when running.
void cancel_frame(PromiseBase* p);
// Destroys a suspended frame and settles its completion as cancelled.
void destroy_frame(PromiseBase* p);
// Queues resumption (or cancellation) of a frame suspended with `token`, on the current tree.
void schedule_frame(const std::shared_ptr<FrameCtl>& ctl, uint64_t token, bool cancel);
// Frames alive in the process: tests and bots check that nothing is left waiting.
int64_t live_frames();

namespace detail {

template <class O>
concept OwnerArg = std::derived_from<std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<O>>>, Node>;

template <class O>
Node* owner_of(O&& o) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<O>>)
        return const_cast<Node*>(static_cast<const Node*>(o));
    else
        return const_cast<Node*>(static_cast<const Node*>(&o));
}

template <class P>
concept EnginePromise = std::derived_from<P, PromiseBase>;

// Base of awaiters that wait on a completion and resume their frame through the tree's queue.
struct FrameWaiter : CompletionState::Waiter {
    std::shared_ptr<FrameCtl> ctl;
    uint64_t token = 0;
    bool try_mode = false;
    CompletionState::Status result = CompletionState::Status::Pending;

    FrameWaiter() = default;
    FrameWaiter(const FrameWaiter&) {}  // copies never carry a registration
    FrameWaiter& operator=(const FrameWaiter&) = delete;
    ~FrameWaiter() override {
        if (registered_on) registered_on->remove_waiter(this);
    }
    void arm(PromiseBase& p) {
        p.on_suspend();
        ctl = p.ctl;
        token = ctl->token;
    }
    void settled(CompletionState::Status s) override {
        result = s;
        schedule_frame(ctl, token, s == CompletionState::Status::Cancelled && !try_mode);
    }
};

// The frame a timed or signal awaiter resumes, as it was at its suspension.
struct Parked {
    std::shared_ptr<FrameCtl> ctl;
    uint64_t token = 0;

    template <EnginePromise P>
    void park(std::coroutine_handle<P> h) {
        h.promise().on_suspend();
        ctl = h.promise().ctl;
        token = ctl->token;
    }
};

}  // namespace detail

template <class T>
struct TaskState : CompletionState {
    std::optional<T> value;
};
template <>
struct TaskState<void> : CompletionState {};

// Waits on a latched completion (a task's or an event's). Without Try a lost completion cancels the
// awaiting frame; with it the frame resumes and is told.
template <bool Try>
struct CompletionAwaiter : detail::FrameWaiter {
    std::shared_ptr<CompletionState> st;

    explicit CompletionAwaiter(std::shared_ptr<CompletionState> s) : st(std::move(s)) {}
    bool await_ready() const noexcept {
        if (!st) return Try;
        return st->done() || (Try && st->cancelled());
    }
    template <detail::EnginePromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        arm(h.promise());
        try_mode = Try;
        if (!st || st->cancelled()) {
            schedule_frame(ctl, token, true);
            return;
        }
        st->add_waiter(this);
    }
};

template <class T, bool Try>
struct TaskAwaiter : CompletionAwaiter<Try> {
    std::shared_ptr<TaskState<T>> typed;

    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> s) : CompletionAwaiter<Try>(s), typed(std::move(s)) {}
    auto await_resume() {
        if constexpr (Try) {
            if constexpr (std::is_void_v<T>)
                return typed && typed->done();
            else
                return (typed && typed->done()) ? std::optional<T>(*typed->value) : std::optional<T>();
        } else if constexpr (!std::is_void_v<T>) {
            return *typed->value;
        }
    }
};

namespace detail {
template <class T>
struct TaskPromise;
}

// A handle to a coroutine's result. Dropping it detaches: the step goes on, owned by its node.
template <class T = void>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using value_type = T;

    Task() = default;
    explicit Task(std::shared_ptr<TaskState<T>> s) : state_(std::move(s)) {}

    bool valid() const { return state_ != nullptr; }
    bool is_done() const { return state_ && state_->done(); }
    bool is_cancelled() const { return !state_ || state_->cancelled(); }
    bool is_pending() const { return state_ && state_->pending(); }
    template <class U = T>
        requires(!std::is_void_v<U>)
    const U& result() const {
        return *state_->value;
    }
    void cancel() {
        if (state_ && state_->frame) cancel_frame(state_->frame);
    }
    std::shared_ptr<CompletionState> completion() const { return state_; }

    TaskAwaiter<T, false> operator co_await() const { return TaskAwaiter<T, false>(state_); }

private:
    template <class U>
    friend TaskAwaiter<U, true> try_await(const Task<U>& t);
    std::shared_ptr<TaskState<T>> state_;
};

// co_await try_await(task): resumes with an empty optional (false for Task<void>) when the task
// was cancelled, instead of cancelling the awaiting frame too.
template <class T>
TaskAwaiter<T, true> try_await(const Task<T>& t) {
    return TaskAwaiter<T, true>(t.state_);
}

namespace detail {

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <EnginePromise P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        PromiseBase& p = h.promise();
        std::shared_ptr<CompletionState> comp = p.completion;
        const bool failed = p.failed;
        p.finish_frame();
        h.destroy();
        comp->settle(failed ? CompletionState::Status::Cancelled : CompletionState::Status::Done);
    }
    void await_resume() const noexcept {}
};

template <class T>
struct TaskPromiseBase : PromiseBase {
    template <class O, class... A>
        requires OwnerArg<O>
    explicit TaskPromiseBase(O&& o, A&&...) : PromiseBase(owner_of(o)) {}

    Task<T> get_return_object() {
        handle = std::coroutine_handle<TaskPromise<T>>::from_promise(static_cast<TaskPromise<T>&>(*this));
        completion = state;
        state->frame = this;
        link();
        return Task<T>(state);
    }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception();

    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    using TaskPromiseBase<T>::TaskPromiseBase;
    void return_value(T v) { this->state->value = std::move(v); }
};
template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    using TaskPromiseBase<void>::TaskPromiseBase;
    void return_void() {}
};

void report_unhandled_exception();

template <class T>
void TaskPromiseBase<T>::unhandled_exception() {
    failed = true;
    report_unhandled_exception();
}

}  // namespace detail

// ---- Latched events ----

template <bool Try>
struct EventAwaiter : CompletionAwaiter<Try> {
    using CompletionAwaiter<Try>::CompletionAwaiter;
    auto await_resume() const {
        if constexpr (Try) return this->st && this->st->done();
    }
};

// One event per operation (a visit, a request, a roll): made when the operation starts, it
// remembers that it fired, so a wait that starts afterwards completes at once. If its owner is
// freed before it fires, whoever waits on it is cancelled (or, with try_await, told false).
class Event {
public:
    Event() = default;
    explicit Event(Node* owner);

    void fire() {
        if (state_) state_->settle(CompletionState::Status::Done);
    }
    void cancel() {
        if (state_) state_->settle(CompletionState::Status::Cancelled);
    }
    bool valid() const { return state_ != nullptr; }
    bool fired() const { return state_ && state_->done(); }
    bool is_pending() const { return state_ && state_->pending(); }
    bool is_cancelled() const { return !state_ || state_->cancelled(); }
    std::shared_ptr<CompletionState> completion() const { return state_; }

    EventAwaiter<false> operator co_await() const { return EventAwaiter<false>(state_); }

private:
    std::shared_ptr<CompletionState> state_;
};

inline EventAwaiter<true> try_await(const Event& e) { return EventAwaiter<true>(e.completion()); }

// An event that fires after `seconds` of game time; cancelled with its owner.
Event delay(Node* owner, double seconds);

// ---- Time ----

enum class TimeBase : uint8_t { Game, Unscaled };

// Entries in the tree's timetable (waits, delayed events).
struct TimedEntry {
    virtual ~TimedEntry() = default;
    virtual void due() = 0;
    // Entries the tree owns (delayed events) are deleted with it when they never came due.
    virtual bool owned_by_tree() const { return false; }
    SceneTree* tree = nullptr;
    TimeBase base = TimeBase::Game;
    int64_t due_tick = 0;
    uint64_t seq = 0;
};

struct WaitAwaiter : TimedEntry, detail::Parked {
    double seconds;

    WaitAwaiter(double s, TimeBase b) : seconds(s) { base = b; }
    WaitAwaiter(const WaitAwaiter& o) : TimedEntry(), seconds(o.seconds) { base = o.base; }
    ~WaitAwaiter() override;
    bool await_ready() const noexcept;
    template <detail::EnginePromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        this->park(h);
        schedule();
    }
    void await_resume() const noexcept {}
    void due() override;

private:
    void schedule();
};

// Waits `seconds` of game time (scaled, pausable) or unscaled time. A zero wait yields to the
// next frame, so no loop can spin.
inline WaitAwaiter wait(double seconds, TimeBase base = TimeBase::Game) { return WaitAwaiter(seconds, base); }

struct NextFrameAwaiter : detail::Parked {
    SceneTree* tree = nullptr;
    bool registered = false;

    NextFrameAwaiter() = default;
    NextFrameAwaiter(const NextFrameAwaiter&) {}
    ~NextFrameAwaiter();
    bool await_ready() const noexcept;
    template <detail::EnginePromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        this->park(h);
        schedule();
    }
    void await_resume() const noexcept {}
    void fire();

private:
    void schedule();
};

inline NextFrameAwaiter next_frame() { return {}; }

// ---- Qt signals ----

namespace detail {
template <class... Args>
struct SignalValue {
    using type = std::tuple<std::decay_t<Args>...>;
};
template <class A>
struct SignalValue<A> {
    using type = std::decay_t<A>;
};
template <>
struct SignalValue<> {
    using type = std::monostate;
};
}  // namespace detail

// A one-shot wait for a signal. A sender freed first cancels the waiter (with try_await: empty).
template <bool Try, class S, class... Args>
struct SignalAwaiter : detail::Parked {
    using Value = typename detail::SignalValue<Args...>::type;

    S* sender;
    void (S::*sig)(Args...);
    QMetaObject::Connection conn, dconn;
    std::optional<Value> value;

    SignalAwaiter(S* s, void (S::*g)(Args...)) : sender(s), sig(g) {}
    SignalAwaiter(const SignalAwaiter& o) : sender(o.sender), sig(o.sig) {}
    ~SignalAwaiter() { disconnect(); }

    bool await_ready() const noexcept { return Try && !sender; }
    template <detail::EnginePromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        this->park(h);
        if (!sender) {
            schedule_frame(ctl, token, true);
            return;
        }
        conn = QObject::connect(sender, sig, [this](Args... a) {
            if constexpr (sizeof...(Args) == 0)
                value.emplace();
            else if constexpr (sizeof...(Args) == 1)
                value.emplace(a...);
            else
                value.emplace(std::decay_t<Args>(a)...);
            disconnect();
            schedule_frame(ctl, token, false);
        });
        dconn = QObject::connect(sender, &QObject::destroyed, [this]() {
            disconnect();
            schedule_frame(ctl, token, !Try);
        });
    }
    auto await_resume() {
        if constexpr (Try) {
            if constexpr (sizeof...(Args) == 0)
                return value.has_value();
            else
                return value;
        } else if constexpr (sizeof...(Args) > 0) {
            return *value;
        }
    }

private:
    void disconnect() {
        if (conn) QObject::disconnect(conn);
        if (dconn) QObject::disconnect(dconn);
        conn = {};
        dconn = {};
    }
};

template <class S, class R, class... Args>
    requires std::derived_from<S, QObject>
SignalAwaiter<false, S, Args...> signal(S* sender, void (R::*sig)(Args...)) {
    return SignalAwaiter<false, S, Args...>(sender, static_cast<void (S::*)(Args...)>(sig));
}
template <class S, class... Args>
SignalAwaiter<true, S, Args...> try_await(const SignalAwaiter<false, S, Args...>& a) {
    return SignalAwaiter<true, S, Args...>(a.sender, a.sig);
}

// ---- Several at once ----

template <class T>
std::shared_ptr<CompletionState> completion_of(const Task<T>& t) {
    return t.completion();
}
inline std::shared_ptr<CompletionState> completion_of(const Event& e) { return e.completion(); }
inline std::shared_ptr<CompletionState> completion_of(const std::shared_ptr<CompletionState>& c) { return c; }

// all_of resumes when every item is done; first_of when one is, with its index. A cancelled item
// cancels all_of; first_of is cancelled only when every item is. With try_await: false / -1.
template <bool Any, bool Try>
struct MultiAwaiter : detail::Parked {
    struct Sub : CompletionState::Waiter {
        MultiAwaiter* parent = nullptr;
        int index = 0;
        ~Sub() override {
            if (registered_on) registered_on->remove_waiter(this);
        }
        void settled(CompletionState::Status s) override { parent->on_settled(index, s); }
    };

    std::vector<std::shared_ptr<CompletionState>> items;
    std::unique_ptr<Sub[]> subs;
    int winner = -1;
    bool finished = false;
    bool failed = false;

    explicit MultiAwaiter(std::vector<std::shared_ptr<CompletionState>> v) : items(std::move(v)) {}
    MultiAwaiter(const MultiAwaiter& o) : items(o.items) {}

    // Returns true when the outcome is already known.
    bool evaluate() {
        int done = 0, cancelled = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const auto& c = items[i];
            if (!c || c->cancelled()) {
                ++cancelled;
            } else if (c->done()) {
                ++done;
                if (Any && winner < 0) winner = int(i);
            }
        }
        const int n = int(items.size());
        if constexpr (Any) {
            if (winner >= 0) return true;
            if (cancelled == n) return failed = true;
        } else {
            if (cancelled > 0) return failed = true;
            if (done == n) return true;
        }
        return false;
    }
    bool await_ready() {
        finished = evaluate();
        return finished && (!failed || Try);
    }
    template <detail::EnginePromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        this->park(h);
        if (finished) {
            schedule_frame(ctl, token, true);
            return;
        }
        subs = std::make_unique<Sub[]>(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            subs[i].parent = this;
            subs[i].index = int(i);
            if (items[i] && items[i]->pending()) items[i]->add_waiter(&subs[i]);
        }
    }
    void on_settled(int, CompletionState::Status) {
        if (finished || !evaluate()) return;
        finished = true;
        for (size_t i = 0; i < items.size(); ++i)
            if (subs[i].registered_on) subs[i].registered_on->remove_waiter(&subs[i]);
        schedule_frame(ctl, token, failed && !Try);
    }
    auto await_resume() const {
        if constexpr (Any)
            return failed ? -1 : winner;
        else if constexpr (Try)
            return !failed;
    }
};

template <class... Ts>
MultiAwaiter<false, false> all_of(const Ts&... xs) {
    return MultiAwaiter<false, false>({completion_of(xs)...});
}
template <class... Ts>
MultiAwaiter<true, false> first_of(const Ts&... xs) {
    return MultiAwaiter<true, false>({completion_of(xs)...});
}
inline MultiAwaiter<false, false> all_of_list(std::vector<std::shared_ptr<CompletionState>> v) {
    return MultiAwaiter<false, false>(std::move(v));
}
inline MultiAwaiter<true, false> first_of_list(std::vector<std::shared_ptr<CompletionState>> v) {
    return MultiAwaiter<true, false>(std::move(v));
}
template <bool Any>
MultiAwaiter<Any, true> try_await(const MultiAwaiter<Any, false>& m) {
    return MultiAwaiter<Any, true>(m.items);
}

}  // namespace engine
