#pragma once
#include "engine/CanvasItem.h"

namespace frontend {

// The tutorial, child "Tutorial" of the game scene while it runs. An empty screen until its lessons are
// built.
class Tutorial : public engine::Control {
    Q_OBJECT

public:
    Tutorial();
};

}  // namespace frontend
