#pragma once
#include "board/EndScreen.h"

namespace board {

// The defeat screen, "/root/Defeat": the last hero has died; the score panel counts up what the
// party achieved.
class Defeat : public EndScreen {
    Q_OBJECT

public:
    static constexpr double FADE_IN = 3.0;

    Defeat();

protected:
    double fade_in_seconds() const override { return FADE_IN; }
};

}  // namespace board
