#pragma once
// Small map cards of either generation built in code: rooms at given centres and scales, straight
// corridors (with a bend point, so joins carry more than two points) between their centres.
#include <QPointF>
#include <QString>
#include <utility>
#include <vector>

namespace board {
class Map;
class MapCard;
class MapNew;
class MapRoomBase;
}  // namespace board

namespace map_fixtures {

struct RoomSpec {
    QString name;
    QPointF centre;  // in the card's coordinates
    double scale = 1.0;
    QString type = QStringLiteral("Red");
};
using Edge = std::pair<QString, QString>;

// A Map: rooms named as given ("Entrance" and "Exit" are its safe rooms), a corridor each way per edge.
board::Map* make_map(const std::vector<RoomSpec>& rooms, const std::vector<Edge>& edges);
// A MapNew: rooms under "Rooms" ("Room00" entrance, "Room11" exit), one corridor per edge under "Paths".
board::MapNew* make_map_new(const std::vector<RoomSpec>& rooms, const std::vector<Edge>& edges);

// The names of the rooms one can walk to from `room`, found through get_adj_path against every room.
QStringList reachable(const board::MapCard* card, const board::MapRoomBase* room);

}  // namespace map_fixtures
