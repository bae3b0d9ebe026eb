#include <gtest/gtest.h>

#include "MapFixtures.h"
#include "board/Map.h"
#include "board/MapRoom.h"
#include "core/Card.h"
#include "core/Global.h"
#include "engine/AudioServer.h"
#include "engine/InputDispatcher.h"
#include "engine/SceneRegistry.h"
#include "support/World.h"

using namespace board;
using testing_support::World;

namespace {

// A room card as the map sees a kept one: a card of group "Room" built from its scene.
class KeptRoom : public core::Card {
    Q_OBJECT
public:
    KeptRoom() {
        add_to_group(QStringLiteral("Room"));
        set_size(QSizeF(1125, 1125));
        image_size = QSizeF(1125, 1125);
        viewable = true;
    }
};
GLOAM_REGISTER_CLASS(KeptRoom);
GLOAM_REGISTER_SCENE("Test/Board/KeptRoom", KeptRoom);

int copies_in(engine::Node* n, const engine::Node* except) {
    int count = qobject_cast<KeptRoom*>(n) && n != except ? 1 : 0;
    for (engine::Node* c : n->get_children()) count += copies_in(c, except);
    return count;
}

class MapRoomView : public World {
protected:
    struct Scene {
        Map* map;
        MapRoom* room;  // the room between entrance and exit
        engine::CanvasItem* panel;  // the map's panel
        KeptRoom* kept;  // a hidden room card under the panel, not yet kept by the room
    };
    Scene three_rooms() {
        Map* map = map_fixtures::make_map(
            {{"Entrance", {100, 400}, 0.8, ""}, {"RoomA", {300, 400}, 0.8}, {"Exit", {500, 400}, 1.0, "Black"}},
            {{"Entrance", "RoomA"}, {"RoomA", "Exit"}});
        root()->add_child(map);
        auto* kept = qobject_cast<KeptRoom*>(engine::SceneRegistry::instance("Test/Board/KeptRoom"));
        auto* panel = add<engine::CanvasItem>(root(), "DungeonMap");
        panel->add_child(kept);
        kept->hide();
        return {map, qobject_cast<MapRoom*>(map->get_node("RoomA")), panel, kept};
    }
};

}  // namespace

TEST_F(MapRoomView, ARightPressOnARoomWithAKeptCardShowsACopyEnlargedUntilTheViewCloses) {
    const auto [map, room, panel, kept] = three_rooms();
    kept->set_scale(QPointF(0.28, 0.28));

    // Nothing to view while no room card waits here.
    input().mouse_press(center_of(room), Qt::RightButton);
    input().mouse_release(center_of(room), Qt::RightButton);
    advance(0.5);
    EXPECT_EQ(copies_in(root(), kept), 0);

    room->set_persistent(kept);
    input().mouse_press(center_of(room), Qt::RightButton);
    input().mouse_release(center_of(room), Qt::RightButton);
    advance(0.5);
    EXPECT_EQ(copies_in(root(), kept), 1);
    EXPECT_TRUE(room->is_disabled());
    EXPECT_FALSE(kept->is_card_enlarged());  // the kept card itself stays where it waits, hidden
    EXPECT_FALSE(kept->is_visible());

    // Any button puts the view away; then the copy goes and the room takes presses again.
    input().mouse_press(QPointF(10, 10));
    input().mouse_release(QPointF(10, 10));
    advance(0.5);
    EXPECT_EQ(copies_in(root(), kept), 0);
    EXPECT_FALSE(room->is_disabled());
    EXPECT_EQ(room->get_persistent(), kept);

    // Once the room is explored, the kept card is done with and never comes back from it.
    room->set_explored();
    EXPECT_EQ(room->get_persistent(), nullptr);
    EXPECT_FALSE(room->holds_kept_card());
}

TEST_F(MapRoomView, HoldingTheLeftButtonOnARoomWithAKeptCardViewsItWhereAClickDoesNot) {
    engine::AudioServer::get().reset();
    auto* g = new core::Global;
    root()->add_child(g);
    const auto [map, room, panel, kept] = three_rooms();
    room->set_persistent(kept);
    // A short click is a press of the room, not a look at its card.
    click(room);
    advance(0.5);
    EXPECT_EQ(copies_in(root(), kept), 0);
    long_press(room);
    advance(0.5);
    EXPECT_EQ(copies_in(root(), kept), 1);
    EXPECT_TRUE(room->is_disabled());
    engine::AudioServer::get().reset();
}

// The copy is never one of the game's cards: at no frame does it lie beside the kept card, a save
// made during the view leaves it out, and a map room that goes mid-view takes it along instead of
// the copy joining the game.
TEST_F(MapRoomView, TheViewedCopyNeverLiesWithTheGamesCardsNorOutlivesItsRoom) {
    for (const bool room_goes : {false, true}) {
        SCOPED_TRACE(room_goes);
        const auto [map, room, panel, kept] = three_rooms();
        kept->set_scale(QPointF(0.28, 0.28));
        room->set_persistent(kept);
        input().mouse_press(center_of(room), Qt::RightButton);
        input().mouse_release(center_of(room), Qt::RightButton);
        advance(0.5);
        ASSERT_EQ(copies_in(root(), kept), 1);
        EXPECT_EQ(copies_in(panel, kept), 0);
        {
            // What a save does with viewed cards: it puts them back where they belong meanwhile.
            const core::Card::AwayForSave away(root());
            EXPECT_EQ(copies_in(panel, kept), 0);
        }
        if (room_goes) map->free();
        input().mouse_press(QPointF(10, 10));
        input().mouse_release(QPointF(10, 10));
        for (int frame = 0; frame < 60; ++frame) {
            advance(1.0 / 60);
            ASSERT_EQ(copies_in(panel, kept), 0) << "frame " << frame;
        }
        EXPECT_EQ(copies_in(root(), kept), 0);
        if (!room_goes) map->free();
        panel->free();
        advance(0.1);
    }
    take_errors();
}

#include "MapRoomViewTest.moc"
