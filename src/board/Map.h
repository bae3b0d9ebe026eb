#pragma once
#include "board/MapCard.h"

namespace board {

class MapRoom;
class Path;

// A first-generation map card: its rooms are its children in group "MapRoom" ("Entrance" and
// "Exit" among them), each owning one-way corridors named after where they lead.
class Map : public MapCard {
    Q_OBJECT

public:
    Map();

    std::vector<MapRoomBase*> get_map_rooms() const override;
    MapRoomBase* entrance() const override;
    MapRoomBase* exit() const override;
    PathBase* get_adj_path(const MapRoomBase* src, const MapRoomBase* dst) const override;
    std::vector<MapRoomBase*> adjacent_rooms(const MapRoomBase* maproom) const override;
    void display_maproom(MapRoomBase* maproom) override;
    void remove_maproom(MapRoomBase* maproom) override;

    // Ties every corridor to its start room and the room it is named after.
    void link_paths();

protected:
    void _enter_tree() override;
};

}  // namespace board
