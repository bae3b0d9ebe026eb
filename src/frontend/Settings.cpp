#include "frontend/Settings.h"

#include "engine/GameView.h"
#include "engine/SceneRegistry.h"

namespace frontend {

GLOAM_REGISTER_CLASS(Settings);
GLOAM_REGISTER_SCENE("GameMenu/Settings", Settings);

namespace {
constexpr int POPUP_Z = 100;
}

Settings::Settings() {
    set_name(QStringLiteral("Settings"));
    set_size({WIDTH, HEIGHT});
    set_z_index(POPUP_Z);
    hide();
}

void Settings::popup_centered() {
    set_position({(engine::GameView::DESIGN_WIDTH - get_size().width()) / 2.0,
                  (engine::GameView::DESIGN_HEIGHT - get_size().height()) / 2.0});
    show();
}

}  // namespace frontend
