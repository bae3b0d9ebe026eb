/*
 * Keeps a room's list of neighbours sorted and free of duplicates, whatever order the names are
 * added in. Each call changes this room alone, so the room at the other end needs a call of its
 * own.
 */
#include "board/MapRoomNew.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/SceneRegistry.h"

namespace board {

GLOAM_REGISTER_CLASS(MapRoomNew, "adj_rooms");
GLOAM_REGISTER_SCENE("Global/Maps/MapRoomNew", MapRoomNew);

MapRoomNew::MapRoomNew() = default;

bool MapRoomNew::is_safe() const {
    return is_in_group(QStringLiteral("Entrance")) || is_in_group(QStringLiteral("Exit"));
}

void MapRoomNew::add_adj_room(const QString& maproom_name) {
    if (maproom_name == get_name()) {
        engine::Log::error(QStringLiteral("Error: %1 trying to add self as adj room").arg(maproom_name));
        return;
    }
    // Tested before the append, because sorting would keep a second copy.
    if (adj_rooms.contains(maproom_name)) return;
    adj_rooms.append(maproom_name);
    std::sort(adj_rooms.begin(), adj_rooms.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
}

void MapRoomNew::remove_adj_room(const QString& maproom_name) {
    adj_rooms.removeAll(maproom_name);
}

}  // namespace board
