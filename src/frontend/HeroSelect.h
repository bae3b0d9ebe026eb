#pragma once
#include "engine/CanvasItem.h"

namespace frontend {

// The hero selection screen. An empty screen until the party flow is built.
class HeroSelect : public engine::Control {
    Q_OBJECT

public:
    HeroSelect();
};

}  // namespace frontend
