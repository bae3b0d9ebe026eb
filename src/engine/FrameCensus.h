#pragma once
// A look at every coroutine frame alive in the process, for checkers (tests, the bot) that want to
// tell a frame waiting on its player from one left waiting for something that will never come.
// Frames register and unregister themselves in their promise's constructor and destructor; a look
// costs one pass over the live frames.
#include <cstdint>
#include <functional>

namespace engine {

class Node;

struct FrameInfo {
    const Node* owner = nullptr;  // the node that owns the frame (null only if started without one)
    uint64_t suspension = 0;      // changes at every suspension: the same value means the same wait
    uintptr_t id = 0;             // the frame's identity while it lives
    bool running = false;         // resumed now (on the call stack), not waiting
    bool doomed = false;          // cancelled while running: destroyed at its next suspension
};

// Calls `fn` once per live frame, in no particular order. `fn` must not start or end frames.
void for_each_live_frame(const std::function<void(const FrameInfo&)>& fn);

}  // namespace engine
