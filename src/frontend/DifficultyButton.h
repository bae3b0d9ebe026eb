#pragma once
#include "core/GuiButton.h"

namespace frontend {

// The difficulty switch of the hero selection ("HeroSelect/DifficultyButton"): each press steps
// the run's difficulty Hard -> Easy -> Medium -> Hard ((d + 2) mod 3) and keeps it as the setting
// for the next new game.
class DifficultyButton : public core::GuiButton {
    Q_OBJECT

public:
    DifficultyButton();
    static QString label_for(int difficulty);
    Q_INVOKABLE void step();
    void update_label();

protected:
    void _enter_tree() override;
};

}  // namespace frontend
