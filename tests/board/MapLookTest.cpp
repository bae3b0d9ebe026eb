/*
 * Draws real map scenes of both generations and compares pixels and presses with what the cards
 * report about their rooms. The first test renders the cards with all rooms hidden, then again
 * after the entrance is displayed, and uses the difference around each room to tell whether its
 * gem was drawn. The second presses rooms and listens to the card's signal. Both take
 * adjacent_rooms as the list of rooms that should be showing.
 */
#include <gtest/gtest.h>

#include "board/Map.h"
#include "board/MapNew.h"
#include "board/MapRoomBase.h"
#include "engine/SceneRegistry.h"
#include "support/DrawWorld.h"

using namespace board;
using testing_support::DrawWorld;

namespace {

class MapLook : public DrawWorld {
protected:
    MapCard* lay(const QString& scene, QPointF at) {
        auto* card = qobject_cast<MapCard*>(engine::SceneRegistry::instance(scene));
        EXPECT_NE(card, nullptr);
        card->set_position(at);
        card->set_scale(QPointF(1.25, 1.25));
        card->show();
        root()->add_child(card);
        return card;
    }
    // A 40 by 40 box around the room's centre, in image pixels and cut to whole numbers: a centre
    // at (300.6, 200.2) gives x 280 to 319 and y 180 to 219.
    static QRect rect_of(const MapRoomBase* r) {
        const QPointF c = r->get_centre();
        return QRect(int(c.x()) - 20, int(c.y()) - 20, 40, 40);
    }
};

}  // namespace

TEST_F(MapLook, AWholeLevelOfEachGenerationShowsTheGemsOneCanWalkTo) {
    MapCard* first = lay("Global/Maps/Map1", QPointF(120, 20));
    MapCard* second = lay("Global/Maps/MapNew1", QPointF(1000, 20));
    // Rooms are hidden before the first picture, so that it shows the bare faces and any later
    // change near a room comes from its gem.
    for (MapCard* card : {first, second}) card->hide_maprooms();
    advance(0.5);
    const QImage bare = render();
    for (MapCard* card : {first, second}) {
        card->entrance()->set_explored();
        card->display_maproom(card->entrance());
    }
    advance(0.5);
    const QImage img = render();
    keep(img, "map_cards_at_the_entrance");
    for (MapCard* card : {first, second}) {
        SCOPED_TRACE(card->title.toStdString());
        const std::vector<MapRoomBase*> near = card->adjacent_rooms(card->entrance());
        ASSERT_FALSE(near.empty());
        for (MapRoomBase* r : card->get_map_rooms()) {
            const bool shown = std::find(near.begin(), near.end(), r) != near.end();
            EXPECT_EQ(r->is_visible(), shown) << r->get_name().toStdString();
            // A shown gem is drawn over the parchment; a hidden room leaves the face as it was.
            int changed = 0;
            // The box holds 1600 pixels, so a shown gem must change more than an eighth of them,
            // while for a hidden room a single changed pixel is a failure.
            const QRect box = rect_of(r);
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    changed += img.pixel(x, y) != bare.pixel(x, y);
            if (shown)
                EXPECT_GT(changed, 200) << r->get_name().toStdString();
            else
                EXPECT_EQ(changed, 0) << r->get_name().toStdString();
        }
    }
    // Deeper in: every room shown, as a teleport shows them.
    first->show_maprooms();
    second->show_maprooms();
    advance(0.5);
    keep(render(), "map_cards_all_rooms");
}

TEST_F(MapLook, PressingAShownGemReachesThePanelWithThatRoomAndAHiddenOneDoesNot) {
    for (const char* scene : {"Global/Maps/Map2", "Global/Maps/MapNew2"}) {
        SCOPED_TRACE(scene);
        MapCard* card = lay(scene, QPointF(300, 20));
        std::vector<engine::Node*> pressed;
        QObject::connect(card, &MapCard::on_MapRoom_pressed, card,
                         [&pressed](engine::Node* r) { pressed.push_back(r); });
        card->display_maproom(card->entrance());
        advance(0.5);
        MapRoomBase* shown = card->adjacent_rooms(card->entrance()).front();
        MapRoomBase* hidden = nullptr;
        // The entrance is left out because it is the room being displayed from; of the remaining
        // hidden rooms the last one found is used.
        for (MapRoomBase* r : card->get_map_rooms())
            if (!r->is_visible() && r != card->entrance()) hidden = r;
        ASSERT_NE(hidden, nullptr);
        // The hidden room is pressed first, while the list is still empty, so anything recorded
        // could only have come from it.
        click(hidden);
        advance(0.1);
        EXPECT_TRUE(pressed.empty());
        click(shown);
        advance(0.1);
        EXPECT_EQ(pressed, std::vector<engine::Node*>{shown});
        // Freed inside the loop so the next scene, laid at the same place, is not covered by this
        // one, and while the list captured by the signal handler still exists.
        card->free();
    }
}
