#pragma once
#include "engine/CanvasItem.h"

namespace frontend {

// The campaign menu, child "CampaignMenu" of the global object. An empty screen until the campaign is built.
class CampaignMenu : public engine::Control {
    Q_OBJECT

public:
    CampaignMenu();
};

}  // namespace frontend
