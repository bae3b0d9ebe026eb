#include "board/Map.h"

#include "board/MapRoom.h"
#include "board/Path.h"
#include "engine/SceneRegistry.h"

namespace board {

GLOAM_REGISTER_CLASS(Map);
GLOAM_REGISTER_SCENE("Global/Maps/Map", Map);

Map::Map() = default;

std::vector<MapRoomBase*> Map::get_map_rooms() const {
    std::vector<MapRoomBase*> out;
    for (engine::Node* c : get_children())
        if (c->is_in_group(QStringLiteral("MapRoom")))
            if (auto* r = qobject_cast<MapRoom*>(c)) out.push_back(r);
    return out;
}

MapRoomBase* Map::entrance() const {
    return qobject_cast<MapRoom*>(get_node_or_null(QStringLiteral("Entrance")));
}

MapRoomBase* Map::exit() const {
    return qobject_cast<MapRoom*>(get_node_or_null(QStringLiteral("Exit")));
}

void Map::_enter_tree() {
    link_paths();
    MapCard::_enter_tree();
}

void Map::link_paths() {
    for (MapRoomBase* base : get_map_rooms()) {
        auto* room = static_cast<MapRoom*>(base);
        for (Path* p : room->get_adj_paths()) {
            p->maproom.src = room;
            p->maproom.dst = qobject_cast<MapRoom*>(get_node_or_null(p->get_name()));
        }
    }
}

PathBase* Map::get_adj_path(const MapRoomBase* src, const MapRoomBase* dst) const {
    auto* from = qobject_cast<const MapRoom*>(src);
    if (!from || !dst || from->get_parent() != this || dst->get_parent() != this) return nullptr;
    return from->path_to(dst->get_name());
}

std::vector<MapRoomBase*> Map::adjacent_rooms(const MapRoomBase* maproom) const {
    std::vector<MapRoomBase*> out;
    if (auto* room = qobject_cast<const MapRoom*>(maproom))
        for (MapRoom* r : room->get_adj_rooms()) out.push_back(r);
    return out;
}

void Map::display_maproom(MapRoomBase* maproom) {
    MapCard::display_maproom(maproom);
    // The walk out of this room starts at the beginning of every corridor.
    if (auto* room = qobject_cast<MapRoom*>(maproom)) room->show_paths();
}

void Map::remove_maproom(MapRoomBase* base) {
    auto* maproom = qobject_cast<MapRoom*>(base);
    if (!maproom || maproom->get_parent() != this || maproom == entrance() || maproom == exit() ||
        maproom->removed)
        return;
    const std::vector<MapRoom*> neighbours = maproom->get_adj_rooms();
    for (MapRoom* src : neighbours) {
        Path* path1 = src->path_to(maproom->get_name());
        for (MapRoom* dst : neighbours) {
            if (dst == src || src->path_to(dst->get_name())) continue;
            Path* path2 = maproom->path_to(dst->get_name());
            if (!path1 || !path2) continue;
            // The second corridor's points are in the removed room's coordinates: carry them into
            // the start room's through the canvas transforms, so the joined curve is seamless
            // whatever the two rooms' scales.
            QVariantList joined = path1->point_list();
            for (int k = 0; k < path2->get_point_count(); ++k) {
                const QPointF p = src->to_local(maproom->to_global(path2->get_point_position(k)));
                joined.append(QVariant(QVariantList{p.x(), p.y()}));
            }
            src->add_path(dst, joined);
        }
        src->remove_path(maproom);
    }
    maproom->removed = true;
}

}  // namespace board
