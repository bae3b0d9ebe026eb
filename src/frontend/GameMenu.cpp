#include "frontend/GameMenu.h"

#include "engine/GameView.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"

namespace frontend {

GLOAM_REGISTER_CLASS(GameMenu);
GLOAM_REGISTER_SCENE("GameMenu/GameMenu", GameMenu);

namespace {
constexpr int POPUP_Z = 100;
}

GameMenu::GameMenu() {
    set_name(QStringLiteral("GameMenu"));
    set_size({WIDTH, HEIGHT});
    set_z_index(POPUP_Z);
    hide();
}

void GameMenu::popup_centered() {
    set_position({(engine::GameView::DESIGN_WIDTH - get_size().width()) / 2.0,
                  (engine::GameView::DESIGN_HEIGHT - get_size().height()) / 2.0});
    show();
}

bool GameMenu::has_scene(const QString& name) const {
    return get_tree() && get_tree()->root()->get_node_or_null(name) != nullptr;
}

}  // namespace frontend
