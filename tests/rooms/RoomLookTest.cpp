/*
 * Takes one room card through a whole visit and keeps a picture at each stage: flip in, minimise,
 * restore, spin back. The fixture puts a hidden map and the card on the scaled panel, and the test
 * alternates clicks or timed advances with renders. Pictures taken in mid-motion depend on the
 * advance times, while the ends of motions are waited for by condition.
 */
#include <gtest/gtest.h>

#include "core/Global.h"
#include "engine/Button.h"
#include "engine/Sprite.h"
#include "rooms/Room.h"
#include "rooms/RoomLookFixture.h"
#include "support/DrawWorld.h"

namespace {

class RoomLook : public room_fixtures::RoomLookWorld {
protected:
    void SetUp() override {
        RoomLookWorld::SetUp();
        map = new engine::Sprite(solid(QColor(0x8a, 0x74, 0x50), QSizeF(1600, 1000)));
        map->set_name("Map");
        map->set_centered(false);
        map->set_position(QPointF(200, 200));
        map->set_visible(false);
        panel->add_child(map);
        room = new rooms::Room;
        room->set_name("Ossuary");
        room->title = "Ossuary";
        room->type = "Purple";
        room->set_description("Bones line the walls in careful rows. Something here was counted, once.");
        panel->add_child(room);
    }
    // Colour inside the card's middle on the canvas.
    QColor middle(const QImage& img) {
        // Goes through the card's current transform, so the sampled point follows the card as it
        // moves and scales.
        const QPointF c = room->get_global_transform().map(QPointF(562, 562));
        return img.pixelColor(c.toPoint());
    }
    rooms::Room* room = nullptr;
    engine::Sprite* map = nullptr;
};

TEST_F(RoomLook, FlipInMinimisedAndSpinBack) {
    // Must equal the ground colour set in RoomLookWorld, or the comparison with the back would
    // pass even with no card drawn.
    const QColor ground(0x3a, 0x2e, 0x22);
    const QPointF map_room(1900, 1100);  // the map room's centre, in the panel's space
    const engine::Task<> flip = room->explore_flip(map_room, QPointF(530, 40));
    advance(0.6);  // growing, the back showing
    const QImage back = render();
    keep(back, "room_flip_back");
    EXPECT_NE(middle(back), ground);
    EXPECT_TRUE(room->image()->shows_back());
    advance(0.4);  // turning, nearly edge-on
    keep(render(), "room_flip_turning");
    ASSERT_TRUE(run_until([&] { return !flip.is_pending(); }));
    const QImage face = render();
    keep(face, "room_flipped_in");
    EXPECT_FALSE(room->image()->shows_back());
    EXPECT_NE(middle(face), middle(back));  // the face, not the back

    room->resolve_room();
    click(room->hide_button());
    advance(0.5);
    const QImage small = render();
    keep(small, "room_minimised");
    // The map shows in the card's place, and nothing of the card.
    EXPECT_EQ(count_not(small, QRect(400, 300, 800, 400), QColor(0x8a, 0x74, 0x50), 3), 0);

    // Any point will do that is off the map, which starts at 150, 150: the click brings the card
    // back before the double click that ends the visit.
    click_at(QPointF(20, 20));
    ASSERT_TRUE(run_until([&] { return !room->is_minimized; }));
    click(room);
    click(room);
    advance(0.6);
    keep(render(), "room_spinning_back");
    // A non-zero angle shows that the picture above caught the spin under way.
    EXPECT_NE(room->get_rotation_degrees(), 0.0);
    ASSERT_TRUE(run_until([&] { return room->left_event().fired(); }));
    EXPECT_FALSE(room->is_visible());
    EXPECT_FALSE(map->is_visible());
}

}  // namespace
