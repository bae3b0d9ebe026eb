#pragma once
#include "engine/CanvasItem.h"

namespace frontend {

// The hero selection screen: so far only its difficulty switch; the heroes come with the party flow.
class HeroSelect : public engine::Control {
    Q_OBJECT

public:
    HeroSelect();
};

}  // namespace frontend
