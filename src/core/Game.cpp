#include "core/Game.h"

#include "engine/SceneRegistry.h"

namespace core {

GLOAM_REGISTER_CLASS(Game);
GLOAM_REGISTER_SCENE("Global/Game", Game);

Game::Game() {
    set_name(QStringLiteral("Game"));
}

}  // namespace core
