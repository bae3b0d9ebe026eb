#include "core/GameBoard.h"

#include "engine/SceneRegistry.h"

namespace core {

GLOAM_REGISTER_CLASS(GameBoard);
GLOAM_REGISTER_SCENE("GameBoard/GameBoard", GameBoard);

GameBoard::GameBoard() {
    set_name(QStringLiteral("GameBoard"));
}

}  // namespace core
