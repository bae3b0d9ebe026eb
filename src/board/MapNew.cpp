/*
 * Keeps the map as a graph: corridor names are turned into neighbour lists on the first tree
 * entry, and adjacency questions are then answered from those lists. Removing a room joins its
 * neighbours pairwise with curves that run through it, then marks the room removed while its node
 * and corridors stay. The lists therefore decide what is adjacent, and the corridor nodes only
 * supply the curves.
 */
#include "board/MapNew.h"

#include <QPainterPath>

#include "board/MapRoomNew.h"
#include "board/PathNew.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"

namespace board {

GLOAM_REGISTER_CLASS(MapNew, "initialized");
GLOAM_REGISTER_SCENE("Global/Maps/MapNew", MapNew);

namespace {

// Strict order by character value, so equal names give false. "Room02" comes before "Room10", but
// an unpadded "Room2" would come after it.
bool sorts_before(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// Sums the straight stretches between [x, y] pairs: (0,0), (3,4), (3,10) gives 5 + 6 = 11. Fewer
// than two points give 0.
double curve_length(const QVariantList& points) {
    double len = 0;
    for (qsizetype k = 1; k < points.size(); ++k) {
        const QVariantList a = points[k - 1].toList(), b = points[k].toList();
        len +=
            QLineF(a.value(0).toDouble(), a.value(1).toDouble(), b.value(0).toDouble(), b.value(1).toDouble())
                .length();
    }
    return len;
}

}  // namespace

MapNew::MapNew() = default;

engine::Node* MapNew::rooms_node() const {
    return get_node_or_null(QStringLiteral("Rooms"));
}

engine::Node* MapNew::paths_node() const {
    return get_node_or_null(QStringLiteral("Paths"));
}

// Removed rooms are still listed, since remove_maproom only flags them.
std::vector<MapRoomBase*> MapNew::get_map_rooms() const {
    std::vector<MapRoomBase*> out;
    if (engine::Node* rooms = rooms_node())
        for (engine::Node* c : rooms->get_children())
            if (auto* r = qobject_cast<MapRoomNew*>(c)) out.push_back(r);
    return out;
}

MapRoomNew* MapNew::room(const QString& name) const {
    engine::Node* rooms = rooms_node();
    return rooms ? qobject_cast<MapRoomNew*>(rooms->get_node_or_null(name)) : nullptr;
}

MapRoomBase* MapNew::entrance() const {
    return room(QStringLiteral("Room00"));
}

MapRoomBase* MapNew::exit() const {
    return room(QStringLiteral("Room11"));
}

void MapNew::_enter_tree() {
    MapCard::_enter_tree();
    // The base has hooked the rooms by now, which a restored card needs too; only the steps below
    // are done once.
    if (initialized) return;
    build_adjacency();
    // A card shown by itself shows all its rooms.
    if (get_tree() && get_parent() == get_tree()->root()) {
        show();
        show_maprooms();
    }
    initialized = true;
}

void MapNew::build_adjacency() {
    // Whatever lists the scene data carried are rebuilt from the corridors, once.
    for (MapRoomBase* r : get_map_rooms()) static_cast<MapRoomNew*>(r)->adj_rooms.clear();
    engine::Node* paths = paths_node();
    if (!paths) return;
    for (engine::Node* p : paths->get_children()) {
        // "Room00_Room03" puts each room in the other's list. A room name holding an underscore
        // would give three parts and be rejected, so names must do without one.
        const QStringList parts = p->get_name().split(QLatin1Char('_'));
        if (parts.size() != 2) {
            engine::Log::error(QStringLiteral("Map Error: invalid path name ") + p->get_name());
            continue;
        }
        MapRoomNew* a = room(parts[0]);
        MapRoomNew* b = room(parts[1]);
        if (!a || !b) {
            engine::Log::error(QStringLiteral("Map Error: invalid path name ") + p->get_name());
            continue;
        }
        a->add_adj_room(parts[1]);
        b->add_adj_room(parts[0]);
    }
}

QString MapNew::_get_map_path_name(const QString& a, const QString& b) const {
    return PathNew::name_for(a, b);
}

PathNew* MapNew::_get_map_path(const QString& a, const QString& b) const {
    engine::Node* paths = paths_node();
    return paths ? qobject_cast<PathNew*>(paths->get_node_or_null(_get_map_path_name(a, b))) : nullptr;
}

PathBase* MapNew::get_adj_path(const MapRoomBase* src, const MapRoomBase* dst) const {
    auto* from = qobject_cast<const MapRoomNew*>(src);
    if (!from || !dst || from->get_parent() != rooms_node() || dst->get_parent() != rooms_node())
        return nullptr;
    // Finding a corridor node is not enough: those into a removed room still exist.
    if (!from->adj_rooms.contains(dst->get_name())) return nullptr;
    return _get_map_path(from->get_name(), dst->get_name());
}

std::vector<MapRoomBase*> MapNew::adjacent_rooms(const MapRoomBase* maproom) const {
    std::vector<MapRoomBase*> out;
    if (auto* r = qobject_cast<const MapRoomNew*>(maproom))
        for (const QString& name : r->adj_rooms)
            if (MapRoomNew* n = room(name)) out.push_back(n);
    return out;
}

// Where c1 ends on the point c2 starts with, that point stands twice, which adds nothing to the
// length.
QVariantList MapNew::_join_curves(const PathNew* c1, bool d1, const PathNew* c2, bool d2) {
    QVariantList out = c1->point_list(d1);
    out.append(c2->point_list(d2));
    return out;
}

void MapNew::_update_path(const QString& path_name, const QVariantList& curve) {
    engine::Node* paths = paths_node();
    if (!paths) return;
    if (auto* existing = qobject_cast<PathNew*>(paths->get_node_or_null(path_name))) {
        // Two rooms may already have a corridor when a room between them goes. A joined curve of
        // 120 replaces one of 150; an equal or longer one is dropped.
        if (curve_length(curve) < existing->length()) existing->set_points(curve);
        return;
    }
    auto* path = qobject_cast<PathNew*>(engine::SceneRegistry::instance(QLatin1String(PathNew::SCENE)));
    if (!path) return;
    path->set_name(path_name);
    path->set_points(curve);
    paths->add_child(path);
}

void MapNew::remove_maproom(MapRoomBase* base) {
    auto* maproom = qobject_cast<MapRoomNew*>(base);
    if (!maproom || maproom->get_parent() != rooms_node() || maproom == entrance() || maproom == exit() ||
        maproom->removed)
        return;
    const QString name = maproom->get_name();
    // The neighbour lists change inside the loops, but this room's own list does not, and the
    // corridors are looked up by name, so the order of unlinking does no harm.
    const QStringList neighbours = maproom->get_adj_rooms();
    for (const QString& src_name : neighbours) {
        MapRoomNew* src = room(src_name);
        if (!src) continue;
        for (const QString& dst_name : neighbours) {
            // Meeting itself, a neighbour just forgets the room. For a dead end with one neighbour
            // this is the only step that runs, and it also covers pairs skipped below for want of
            // a corridor.
            if (src_name == dst_name) {
                src->remove_adj_room(name);
                continue;
            }
            // Each pair once, in name order.
            if (!sorts_before(src_name, dst_name)) continue;
            MapRoomNew* dst = room(dst_name);
            PathNew* path1 = _get_map_path(src_name, name);
            PathNew* path2 = _get_map_path(name, dst_name);
            if (!dst || !path1 || !path2) continue;
            // Corridors are taken to run from the earlier name to the later, and the joined one
            // must too. Removing Room01 between Room03 and Room08 reads the first curve backwards
            // (Room03 to Room01) and the second forwards (Room01 to Room08).
            _update_path(
                _get_map_path_name(src_name, dst_name),
                _join_curves(path1, sorts_before(src_name, name), path2, sorts_before(name, dst_name)));
            src->remove_adj_room(name);
            src->add_adj_room(dst_name);
            dst->remove_adj_room(name);
            dst->add_adj_room(src_name);
        }
    }
    // Set last; a second call for the same room then returns at the top.
    maproom->removed = true;
}

}  // namespace board
