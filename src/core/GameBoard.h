#pragma once
#include "engine/CanvasItem.h"

namespace core {

// The game board, "/root/GameBoard". An empty screen that start-up can load until the board
// itself is built.
class GameBoard : public engine::CanvasItem {
    Q_OBJECT

public:
    GameBoard();

protected:
    // While the board is shown, game time runs at the animation speed setting.
    void _enter_tree() override;
    void _exit_tree() override;
};

}  // namespace core
