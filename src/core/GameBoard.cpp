#include "core/GameBoard.h"

#include "core/Global.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"

namespace core {

GLOAM_REGISTER_CLASS(GameBoard);
GLOAM_REGISTER_SCENE("GameBoard/GameBoard", GameBoard);

GameBoard::GameBoard() {
    set_name(QStringLiteral("GameBoard"));
}

void GameBoard::_enter_tree() {
    const Global* g = Global::of(this);
    get_tree()->set_time_scale(g ? g->ANIM_SPEED : 1.0);
}

void GameBoard::_exit_tree() {
    get_tree()->set_time_scale(1.0);
}

}  // namespace core
