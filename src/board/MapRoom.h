#pragma once
#include <vector>

#include "board/MapRoomBase.h"

namespace board {

class Path;

// A map room of a first-generation map card. Its corridors are its children in group "Path",
// each named after the room it leads to.
class MapRoom : public MapRoomBase {
    Q_OBJECT
    Q_PROPERTY(bool use_defaults MEMBER use_defaults)

public:
    MapRoom();

    bool is_safe() const override;

    std::vector<Path*> get_adj_paths() const;
    // The rooms its corridors lead to, in child order.
    std::vector<MapRoom*> get_adj_rooms() const;
    Path* path_to(const QString& room_name) const;
    // A new corridor to `maproom` along the given points (in this room's coordinates).
    Path* add_path(MapRoom* maproom, const QVariantList& points);
    void remove_path(const MapRoom* maproom);
    void remove_path(const QString& room_name);
    // Shows the rooms its corridors lead to and sets every follower back to the start.
    void show_paths();

    engine::Light2D* gem_light() const { return gem_light_; }

    bool use_defaults = true;

protected:
    void _enter_tree() override;

private:
    engine::Light2D* gem_light_ = nullptr;
};

}  // namespace board
