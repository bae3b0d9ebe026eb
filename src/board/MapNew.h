#pragma once
#include "board/MapCard.h"

namespace board {

class MapRoomNew;
class PathNew;

// A second-generation map card: rooms under "Rooms" (the entrance "Room00" in group "Entrance",
// the exit "Room11" in group "Exit"), shared corridors under "Paths" named "A_B". Adjacency lives
// in the rooms' saved lists, built once from the corridor names; `initialized` guards them, since
// the corridors into a removed room stay and would bring its adjacency back.
class MapNew : public MapCard {
    Q_OBJECT
    Q_PROPERTY(bool initialized MEMBER initialized)

public:
    MapNew();

    std::vector<MapRoomBase*> get_map_rooms() const override;
    MapRoomBase* entrance() const override;
    MapRoomBase* exit() const override;
    PathBase* get_adj_path(const MapRoomBase* src, const MapRoomBase* dst) const override;
    std::vector<MapRoomBase*> adjacent_rooms(const MapRoomBase* maproom) const override;
    void remove_maproom(MapRoomBase* maproom) override;

    engine::Node* rooms_node() const;
    engine::Node* paths_node() const;
    MapRoomNew* room(const QString& name) const;
    QString _get_map_path_name(const QString& a, const QString& b) const;
    PathNew* _get_map_path(const QString& a, const QString& b) const;
    // The points of c1 (backwards unless d1) then those of c2 (backwards unless d2).
    static QVariantList _join_curves(const PathNew* c1, bool d1, const PathNew* c2, bool d2);
    // Gives the corridor `path_name` this curve when it is new or shorter than the one it has.
    void _update_path(const QString& path_name, const QVariantList& curve);
    // Fills the rooms' lists from the corridor names (once per card).
    void build_adjacency();

    bool initialized = false;

protected:
    void _enter_tree() override;
};

}  // namespace board
