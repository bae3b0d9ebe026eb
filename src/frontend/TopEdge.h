#pragma once
#include "engine/CanvasItem.h"

namespace frontend {

// A thin strip along the top of the screen (desktop only): any input on it other than a touch
// drag pops the game menu up.
class TopEdge : public engine::Control {
    Q_OBJECT

public:
    static constexpr double HEIGHT = 24;

    TopEdge();

protected:
    void _gui_input(engine::InputEvent& event) override;
};

}  // namespace frontend
