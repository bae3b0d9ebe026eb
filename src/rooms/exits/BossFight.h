#pragma once
#include <functional>

#include "engine/Task.h"

namespace engine {
class Node;
}

namespace rooms {

class ExitCard;

// The last exit's fight against the boss: a combat screen with the boss, run to its end. The hook
// stands in for the fight where no combat screen is wanted (tests that decide the outcome).
class BossFight {
public:
    using Hook = std::function<engine::Task<>(ExitCard* exit, engine::Node* boss)>;
    static void set_hook(Hook hook);
    // Completes when the fight has ended (or could not start: reported).
    static engine::Task<> fight(ExitCard* exit, engine::Node* boss);
};

}  // namespace rooms
