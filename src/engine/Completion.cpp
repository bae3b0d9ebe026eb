/*
 * Keeps each waiter and its completion linked both ways, so either can go first, and tells the
 * waiters once on settling.
 */
#include "engine/Completion.h"

#include <algorithm>

namespace engine {

CompletionState::~CompletionState() {
    for (Waiter* w : waiters_) w->registered_on = nullptr;
}

void CompletionState::add_waiter(Waiter* w) {
    waiters_.push_back(w);
    w->registered_on = this;
}

void CompletionState::remove_waiter(Waiter* w) {
    auto it = std::find(waiters_.begin(), waiters_.end(), w);
    if (it != waiters_.end()) waiters_.erase(it);
    w->registered_on = nullptr;
}

void CompletionState::settle(Status status) {
    if (status_ != Status::Pending || status == Status::Pending) return;
    status_ = status;
    // Moved out first, so a waiter added from settled() goes into a fresh list, not the one being
    // walked.
    std::vector<Waiter*> waiters;
    waiters.swap(waiters_);
    for (Waiter* w : waiters) w->registered_on = nullptr;
    for (Waiter* w : waiters) w->settled(status);
}

}  // namespace engine
