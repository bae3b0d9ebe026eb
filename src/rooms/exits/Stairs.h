#pragma once
#include "rooms/exits/ExitCard.h"

namespace rooms {

// The stairs down: the regular dungeon's exit and the one of quest 9A. The right button asks
// about heroes left behind, then, unless the red-room rule refuses, takes the party down.
class Stairs : public ExitCard {
    Q_OBJECT

public:
    Stairs();

    engine::Task<> resolve_room() override;
    Q_INVOKABLE void _on_RightButton_pressed();
    // Whether the abandon question is open.
    bool is_asking() const { return asking_; }

protected:
    virtual bool uses_red_rule() const { return true; }

private:
    engine::Task<> take_stairs();
    bool asking_ = false;
};

// Quest 7A: the last stairs always lead to the boss.
class Stairs7A : public Stairs {
    Q_OBJECT
public:
    Stairs7A() = default;

protected:
    bool uses_red_rule() const override { return false; }
};

// Quest 8A: every descent finds a Crystal Ball for the active hero.
class Stairs8A : public Stairs {
    Q_OBJECT
public:
    static constexpr const char* CRYSTAL_BALL = "Global/Loot/CrystalBall";
    Stairs8A() = default;

protected:
    engine::Task<> before_descent() override;
};

}  // namespace rooms
