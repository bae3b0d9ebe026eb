/*
 * Builds small map cards from lists of rooms and edges, so tests can choose a layout without
 * loading a whole level. Both builders create and place the rooms first and add the corridors
 * afterwards, since a corridor is computed from the centres of rooms that already exist in the
 * card. In a Map each room holds its own outgoing paths; in a MapNew the corridors are separate
 * nodes beside the rooms. The caller receives a card that has not been added to any tree.
 */
#include "MapFixtures.h"

#include "board/Map.h"
#include "board/MapNew.h"
#include "board/MapRoom.h"
#include "board/MapRoomNew.h"
#include "board/Path.h"
#include "board/PathNew.h"
#include "engine/SceneRegistry.h"

namespace map_fixtures {

using namespace board;

namespace {

template <class R>
R* make_room(const RoomSpec& spec, const char* scene) {
    auto* r = qobject_cast<R*>(engine::SceneRegistry::instance(QLatin1String(scene)));
    r->set_name(spec.name);
    r->type = spec.type;
    r->set_scale(QPointF(spec.scale, spec.scale));
    // Scaled about its pivot, the centre of its rectangle: the centre stays where asked.
    r->set_position(spec.centre - r->get_pivot_offset());
    return r;
}

// The middle point is the midpoint moved by 12 in y: (0, 0) to (100, 0) gives (0, 0), (50, 12),
// (100, 0). Each point is stored as a two-number list.
QVariantList bent(const QPointF& a, const QPointF& b) {
    const QPointF mid = (a + b) / 2 + QPointF(0, 12);
    QVariantList out;
    for (const QPointF& p : {a, mid, b}) out.append(QVariant(QVariantList{p.x(), p.y()}));
    return out;
}

}  // namespace

Map* make_map(const std::vector<RoomSpec>& rooms, const std::vector<Edge>& edges) {
    auto* map = new Map;
    map->set_name(QStringLiteral("TestMap"));
    map->show();
    for (const RoomSpec& s : rooms) {
        auto* r = make_room<MapRoom>(s, "Global/Maps/MapRoom");
        map->add_child(r);
        if (s.name == QLatin1String("Entrance")) r->add_to_group(QStringLiteral("Entrance"));
    }
    auto room = [map](const QString& n) { return qobject_cast<MapRoom*>(map->get_node(n)); };
    for (const auto& [a, b] : edges) {
        // One edge becomes two paths, one per direction, each expressed in the coordinates of the
        // room it starts from; to_local also takes out that room's scale.
        for (auto [from, to] : {std::pair{room(a), room(b)}, std::pair{room(b), room(a)}}) {
            const QPointF start = from->to_local(from->get_centre());
            const QPointF end = from->to_local(to->get_centre());
            from->add_path(to, bent(start, end));
        }
    }
    // Has to follow the loop, when every room holds all its paths.
    map->link_paths();
    return map;
}

MapNew* make_map_new(const std::vector<RoomSpec>& rooms, const std::vector<Edge>& edges) {
    auto* map = new MapNew;
    map->set_name(QStringLiteral("TestMapNew"));
    map->show();
    auto* room_node = new engine::CanvasItem;
    room_node->set_name(QStringLiteral("Rooms"));
    map->add_child(room_node);
    auto* path_node = new engine::CanvasItem;
    path_node->set_name(QStringLiteral("Paths"));
    map->add_child(path_node);
    for (const RoomSpec& s : rooms) {
        auto* r = make_room<MapRoomNew>(s, "Global/Maps/MapRoomNew");
        room_node->add_child(r);
        if (s.name == QLatin1String("Room00")) r->add_to_group(QStringLiteral("Entrance"));
        if (s.name == QLatin1String("Room11")) r->add_to_group(QStringLiteral("Exit"));
    }
    for (auto [a, b] : edges) {
        // Names are put in order so an edge gives the same node name either way round: {"Room11",
        // "Room00"} becomes Room00_Room11. The points follow the swapped order too, which is why a
        // and b are copies.
        if (QString::compare(a, b) > 0) std::swap(a, b);
        auto* p = qobject_cast<PathNew*>(engine::SceneRegistry::instance(QLatin1String(PathNew::SCENE)));
        p->set_name(a + QLatin1Char('_') + b);
        p->set_points(bent(map->room(a)->get_centre(), map->room(b)->get_centre()));
        path_node->add_child(p);
    }
    return map;
}

QStringList reachable(const MapCard* card, const MapRoomBase* room) {
    QStringList out;
    for (MapRoomBase* other : card->get_map_rooms())
        if (card->get_adj_path(room, other)) out << other->get_name();
    // Sorted, so a test can compare with a fixed list whatever order the card keeps its rooms in.
    out.sort();
    return out;
}

}  // namespace map_fixtures
