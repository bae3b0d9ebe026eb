// The room card's button row hangs below its frame, where a wide inventory bar (a hero with many
// slots) reaches under it; a press there must still reach the button, not the bar.
#include <gtest/gtest.h>

#include "board/InventoryBar.h"
#include "engine/Button.h"
#include "engine/SceneRegistry.h"
#include "rooms/RegularFixtures.h"
#include "rooms/regular/DarkRoom.h"

namespace {

class RoomButtonsOnTop : public room_fixtures::RegularWorld {};

TEST_F(RoomButtonsOnTop, LeaveUnderAWideInventoryBarStillLeaves) {
    auto* room = scene_room<rooms::DarkRoom>("Global/Rooms/DarkRoom");
    enter(room);
    engine::Button* leave = room->left_button();
    ASSERT_TRUE(leave->is_visible());
    // The bar comes after the map in the board, as on the game board, and lies across the button.
    auto* bar = qobject_cast<board::InventoryBar*>(engine::SceneRegistry::instance("GameBoard/InventoryBar"));
    ASSERT_NE(bar, nullptr);
    bar->fresh_run = false;
    board->add_child(bar);
    bar->set_slot_types({"Weapon", "Armor", "Henchmen", "Potion", "Scroll", "Equipment", "Treasure", "Weapon",
                         "Armor", "Henchmen", "Potion", "Scroll", "Equipment", "Treasure"});
    const QPointF centre = leave->get_global_transform().map(
        QPointF(leave->get_size().width() / 2, leave->get_size().height() / 2));
    bar->set_global_position(centre - QPointF(200, 40));
    advance(0.2);
    click(leave);
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_EQ(room->leaves(), 1);
    EXPECT_EQ(resolved, 1);
}

}  // namespace
