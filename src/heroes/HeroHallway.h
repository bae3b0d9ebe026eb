#pragma once
#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace heroes {

class Animated;

// A viewing panel for one figure ("HeroHallway/Aristocrat2"): a left click plays its death.
class HeroHallway : public engine::Control {
    Q_OBJECT
public:
    static constexpr double WIDTH = 1920, HEIGHT = 1080;
    HeroHallway();
    Animated* figure() const;
    // Completes once the figure has burnt away and its skeleton fallen.
    engine::Task<> play_death();

protected:
    void _gui_input(engine::InputEvent& event) override;
};

}  // namespace heroes
