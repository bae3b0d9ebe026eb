#pragma once
// A board for pictures of room cards: the global object, a dark parchment ground standing in for
// the map, and the map panel at the board's scale.
#include "core/Global.h"
#include "engine/Sprite.h"
#include "support/DrawWorld.h"
#include "support/RunInPlay.h"

namespace room_fixtures {

class RoomLookWorld : public testing_support::DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        global = testing_support::start_global(root());
        board = add<engine::CanvasItem>(root(), "GameBoard");
        auto* ground = new engine::Sprite(solid(QColor(0x3a, 0x2e, 0x22), QSizeF(1920, 1080)));
        ground->set_centered(false);
        board->add_child(ground);
        panel = add<engine::CanvasItem>(board, "DungeonMap");
        panel->set_scale(QPointF(0.75, 0.75));
    }
    core::Global* global = nullptr;
    engine::CanvasItem* board = nullptr;
    engine::CanvasItem* panel = nullptr;
};

}  // namespace room_fixtures
