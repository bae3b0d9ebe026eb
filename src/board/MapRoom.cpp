/*
 * Lights a room in the colour of its type and manages the corridors leading out of it. The
 * corridors are kept nowhere but among the room's children, so adding or freeing a child is all it
 * takes to change the map, and each query scans or looks up the children afresh.
 */
#include "board/MapRoom.h"

#include <QHash>

#include "board/Path.h"
#include "engine/Light2D.h"
#include "engine/PathFollower.h"
#include "engine/SceneRegistry.h"

namespace board {

GLOAM_REGISTER_CLASS(MapRoom, "use_defaults");
GLOAM_REGISTER_SCENE("Global/Maps/MapRoom", MapRoom);

namespace {

struct Lights {
    double gem, glow;
    QColor colour;
};

// "Black" has no entry, so a room of that type keeps the light settings it already has.
const QHash<QString, Lights>& default_lights() {
    static const QHash<QString, Lights> t{
        {QStringLiteral("Red"), {1.4, 2.5, QColor(0xff, 0x00, 0x00)}},
        {QStringLiteral("Yellow"), {1.0, 2.0, QColor(0xff, 0xff, 0x00)}},
        {QStringLiteral("White"), {1.2, 2.5, QColor(0xff, 0xff, 0xff)}},
        {QStringLiteral("Green"), {0.7, 1.8, QColor(0x00, 0xff, 0x00)}},
        {QStringLiteral("Blue"), {1.2, 2.5, QColor(0x00, 0x00, 0xff)}},
        {QStringLiteral("Purple"), {1.2, 2.5, QColor(0x7f, 0x00, 0xff)}},
    };
    return t;
}

}  // namespace

MapRoom::MapRoom() {
    add_to_group(QStringLiteral("MapRoom"));
    gem_light_ = new engine::Light2D;
    gem_light_->set_name(QStringLiteral("Gem"));
    gem_light_->set_position(QPointF(48, 48));
    gem_light_->set_texture_scale(0.3);
    // The room's own light mask is the same value, so this light falls on the gem, which the glow
    // leaves out.
    gem_light_->set_range_item_cull_mask(GEM_LIGHT_MASK);
    gem_light_->set_energy(0.0);
    add_child(gem_light_);
}

void MapRoom::_enter_tree() {
    MapRoomBase::_enter_tree();
    if (!use_defaults) return;
    const auto it = default_lights().constFind(type);
    if (it == default_lights().constEnd()) return;
    gem_light_->set_energy(it->gem);
    // Tinted like its glow, so the stone deepens in its colour instead of bleaching.
    gem_light_->set_color(it->colour);
    glow()->set_energy(it->glow);
    // set_explored has turned the glow white; entering the tree again must not bring the old
    // colour back.
    if (!explored) glow()->set_color(it->colour);
}

bool MapRoom::is_safe() const {
    return get_name() == QLatin1String("Entrance") || get_name() == QLatin1String("Exit");
}

std::vector<Path*> MapRoom::get_adj_paths() const {
    std::vector<Path*> out;
    for (engine::Node* c : get_children())
        if (c->is_in_group(QStringLiteral("Path")))
            if (auto* p = qobject_cast<Path*>(c)) out.push_back(p);
    return out;
}

std::vector<MapRoom*> MapRoom::get_adj_rooms() const {
    std::vector<MapRoom*> out;
    for (Path* p : get_adj_paths())
        if (p->maproom.dst) out.push_back(p->maproom.dst.data());
    return out;
}

Path* MapRoom::path_to(const QString& room_name) const {
    auto* p = qobject_cast<Path*>(get_node_or_null(room_name));
    // Other children can match by name too: "Glow" finds a light, which the cast turns into null.
    return p && p->is_in_group(QStringLiteral("Path")) ? p : nullptr;
}

Path* MapRoom::add_path(MapRoom* maproom, const QVariantList& points) {
    if (!maproom) return nullptr;
    auto* path = qobject_cast<Path*>(engine::SceneRegistry::instance(QLatin1String(Path::SCENE)));
    if (!path) return nullptr;
    // The name is the key path_to and remove_path search by, so it must equal the destination's.
    // Both ends are set here as well, so a new corridor needs no link_paths.
    path->set_name(maproom->get_name());
    path->maproom = {this, maproom};
    path->set_points(points);
    add_child(path);
    return path;
}

void MapRoom::remove_path(const MapRoom* maproom) {
    if (maproom) remove_path(maproom->get_name());
}

void MapRoom::remove_path(const QString& room_name) {
    // Pointers to this corridor taken earlier, as from get_adj_paths, must not be used afterwards.
    // An unknown name does nothing.
    if (Path* p = path_to(room_name)) p->free();
}

void MapRoom::show_paths() {
    for (Path* p : get_adj_paths()) {
        p->path()->set_unit_offset(0.0);
        if (p->maproom.dst) p->maproom.dst->show_room();
    }
}

}  // namespace board
