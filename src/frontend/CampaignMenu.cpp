/*
 * Registers the campaign menu's class and scene, and names the node on construction.
 */
#include "frontend/CampaignMenu.h"

#include "engine/SceneRegistry.h"

namespace frontend {

GLOAM_REGISTER_CLASS(CampaignMenu);
GLOAM_REGISTER_SCENE("GameMenu/CampaignMenu", CampaignMenu);

CampaignMenu::CampaignMenu() {
    set_name(QStringLiteral("CampaignMenu"));
}

}  // namespace frontend
