#pragma once
#include "engine/CanvasItem.h"

namespace frontend {

// The logo screen ("GameBoard/Logo"): the game's name large, and the title with its version
// printed once to the console when it is shown.
class Logo : public engine::Control {
    Q_OBJECT

public:
    Logo();
    // "<title> v<version>".
    static QString line();

protected:
    void _ready() override;
};

}  // namespace frontend
