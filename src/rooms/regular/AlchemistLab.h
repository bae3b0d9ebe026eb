#pragma once
#include <array>

#include "rooms/Room.h"

namespace rooms {

// Each hero of the group drinks one of the alchemist's potions: a ten-sided roll picks its effect.
class AlchemistLab : public Room {
    Q_OBJECT
public:
    struct Outcome {
        const char* stat;
        int change;
    };
    static constexpr double APPLY_DELAY = 1.0;
    // Indexed by the roll less one.
    static const std::array<Outcome, 10>& outcomes();

    AlchemistLab();
    engine::Task<> resolve_room() override;
    Q_INVOKABLE void _on_RightButton_pressed();

protected:
    void _enter_tree() override;

private:
    engine::Task<> act();
};

}  // namespace rooms
