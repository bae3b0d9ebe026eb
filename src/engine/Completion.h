#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Node;
struct PromiseBase;

// A one-shot, latched completion: pending until it is done or cancelled, and remembered after,
// so a waiter that comes late completes at once.
class CompletionState {
public:
    enum class Status : uint8_t { Pending, Done, Cancelled };

    // Notified once when the completion settles. Notification never runs game code directly:
    // waiters schedule their work on the tree's queue.
    struct Waiter {
        virtual ~Waiter() = default;
        virtual void settled(Status status) = 0;
        CompletionState* registered_on = nullptr;
    };

    CompletionState() = default;
    CompletionState(const CompletionState&) = delete;
    CompletionState& operator=(const CompletionState&) = delete;
    virtual ~CompletionState();

    Status status() const { return status_; }
    bool pending() const { return status_ == Status::Pending; }
    bool done() const { return status_ == Status::Done; }
    bool cancelled() const { return status_ == Status::Cancelled; }

    void add_waiter(Waiter* w);
    void remove_waiter(Waiter* w);
    // Settles once; later calls do nothing.
    void settle(Status status);

    // The frame whose completion this is (tasks only); null once the frame is gone.
    PromiseBase* frame = nullptr;

private:
    Status status_ = Status::Pending;
    std::vector<Waiter*> waiters_;
};

}  // namespace engine
