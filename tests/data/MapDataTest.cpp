// The map cards of the regular game, as the game reads them: every card the map deck deals builds,
// marks its entrance and exit, has exactly one black exit room, keeps its corridor invariants, is one
// connected dungeon, and has its corridors start and end on the rooms' centres (where the map
// figures stand), with art for its face and every gem.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "board/Map.h"
#include "board/MapNew.h"
#include "board/MapRoom.h"
#include "board/MapRoomNew.h"
#include "board/Path.h"
#include "board/PathNew.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"
#include "support/World.h"

using namespace board;
using testing_support::World;

namespace {

QStringList map_deck_scenes() {
    QFile file(engine::Storage::data_path(QStringLiteral("data/decks/Global/Game.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonArray rows = QJsonDocument::fromJson(file.readAll()).object().value("MapDeck").toArray();
    QStringList out;
    for (const auto& r : rows) out << r.toObject().value("scene").toString();
    return out;
}

bool near(const QPointF& a, const QPointF& b) {
    return QLineF(a, b).length() < 0.6;
}

// Rooms reachable from the entrance by walking corridors.
QSet<QString> walkable(const MapCard* card) {
    QSet<QString> seen{card->entrance()->get_name()};
    std::vector<MapRoomBase*> todo{card->entrance()};
    while (!todo.empty()) {
        MapRoomBase* r = todo.back();
        todo.pop_back();
        for (MapRoomBase* n : card->adjacent_rooms(r))
            if (!seen.contains(n->get_name())) {
                seen.insert(n->get_name());
                todo.push_back(n);
            }
    }
    return seen;
}

class MapData : public World {};

}  // namespace

TEST_F(MapData, TheMapDeckHoldsEnoughCardsOfBothGenerations) {
    const QStringList scenes = map_deck_scenes();
    // One card per level at least; the deck is shuffled, so any card may come at any level.
    EXPECT_GE(scenes.size(), 5);
    int first = 0, second = 0;
    for (const QString& s : scenes) {
        engine::Node* n = engine::SceneRegistry::instance(s);
        ASSERT_NE(n, nullptr) << s.toStdString();
        first += qobject_cast<Map*>(n) != nullptr;
        second += qobject_cast<MapNew*>(n) != nullptr;
        n->free();
    }
    EXPECT_GE(first, 1);
    EXPECT_GE(second, 1);
    EXPECT_EQ(first + second, scenes.size());
}

TEST_F(MapData, EveryMapCardIsWholeAndConsistent) {
    QSet<QString> titles;
    for (const QString& scene : map_deck_scenes()) {
        SCOPED_TRACE(scene.toStdString());
        auto* card = qobject_cast<MapCard*>(engine::SceneRegistry::instance(scene));
        ASSERT_NE(card, nullptr);
        root()->add_child(card);
        EXPECT_TRUE(card->is_in_group("Map"));
        EXPECT_FALSE(card->title.isEmpty());
        EXPECT_FALSE(titles.contains(card->title)) << "title used twice: " << card->title.toStdString();
        titles.insert(card->title);
        EXPECT_FALSE(card->tooltip.isEmpty());
        ASSERT_NE(card->face()->get_texture(), nullptr);
        EXPECT_EQ(card->face()->get_texture()->size(), card->get_size());

        const std::vector<MapRoomBase*> rooms = card->get_map_rooms();
        EXPECT_GE(rooms.size(), 6u);
        MapRoomBase* entrance = card->entrance();
        MapRoomBase* exit = card->exit();
        ASSERT_TRUE(entrance && exit);
        int black = 0, safe = 0;
        QSet<QString> types;
        for (MapRoomBase* r : rooms) {
            SCOPED_TRACE(r->get_name().toStdString());
            EXPECT_TRUE(r->type.isEmpty() || MapRoomBase::colours().contains(r->type))
                << r->type.toStdString();
            types.insert(r->type);
            black += r->type == "Black";
            safe += r->is_safe();
            EXPECT_FALSE(r->explored || r->removed);
            EXPECT_FALSE(r->tooltip.isEmpty());
            // Inside the parchment, clear of the border.
            EXPECT_TRUE(QRectF(40, 40, 520, 745).contains(r->get_centre() - card->get_global_position()));
            if (!r->type.isEmpty()) {
                auto gem = engine::Picture::load(MapRoomBase::gem_texture_of(r->type));
                EXPECT_FALSE(gem->is_null());
            }
        }
        EXPECT_EQ(black, 1);
        EXPECT_EQ(exit->type, "Black");
        EXPECT_EQ(safe, 2);
        EXPECT_TRUE(entrance->is_safe() && exit->is_safe());
        // The exits ask about red rooms; every card has some.
        EXPECT_TRUE(types.contains("Red"));
        EXPECT_TRUE(card->any_maprooms_of("Red"));

        if (auto* m = qobject_cast<Map*>(card)) {
            for (MapRoomBase* base : rooms) {
                auto* r = static_cast<MapRoom*>(base);
                for (Path* p : r->get_adj_paths()) {
                    SCOPED_TRACE((r->get_name() + "->" + p->get_name()).toStdString());
                    ASSERT_NE(p->maproom.dst, nullptr) << "a corridor named after no room";
                    EXPECT_NE(p->maproom.dst->path_to(r->get_name()), nullptr) << "no twin";
                    const auto pts = p->global_points();
                    ASSERT_GE(pts.size(), 2u);
                    EXPECT_TRUE(near(pts.front(), r->get_centre()));
                    EXPECT_TRUE(near(pts.back(), p->maproom.dst->get_centre()));
                }
            }
            EXPECT_EQ(m->get_node_or_null("Entrance"), entrance);
        } else {
            auto* n = qobject_cast<MapNew*>(card);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(entrance->get_name(), "Room00");
            EXPECT_EQ(exit->get_name(), "Room11");
            EXPECT_TRUE(entrance->is_in_group("Entrance") && exit->is_in_group("Exit"));
            for (engine::Node* c : n->paths_node()->get_children()) {
                SCOPED_TRACE(c->get_name().toStdString());
                const QStringList parts = c->get_name().split('_');
                ASSERT_EQ(parts.size(), 2);
                EXPECT_LT(parts[0], parts[1]);
                auto* p = qobject_cast<PathNew*>(c);
                ASSERT_TRUE(p && n->room(parts[0]) && n->room(parts[1]));
                const auto pts = p->global_points();
                ASSERT_GE(pts.size(), 2u);
                EXPECT_TRUE(near(pts.front(), n->room(parts[0])->get_centre()));
                EXPECT_TRUE(near(pts.back(), n->room(parts[1])->get_centre()));
            }
        }
        // One dungeon: every room, the exit among them, can be walked to from the entrance.
        EXPECT_EQ(walkable(card).size(), qsizetype(rooms.size()));
        card->free();
    }
    EXPECT_TRUE(take_errors().isEmpty());
}
