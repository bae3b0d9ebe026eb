#pragma once
#include <QPointer>
#include <QString>
#include <vector>

#include "core/Card.h"
#include "engine/Task.h"

namespace core {
class ScrollPopup;
}
namespace engine {
class Sprite;
}

namespace board {

class MapRoomBase;
class PathBase;

// What both generations of map card share: the face, the rooms' presses, showing and hiding
// rooms, the "DungeonMap" hint and the questions the dungeon map panel asks.
class MapCard : public core::Card {
    Q_OBJECT
    Q_PROPERTY(bool hint_given MEMBER hint_given)
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    Q_PROPERTY(QString face_texture READ get_face_texture WRITE set_face_texture)

public:
    static constexpr double HINT_WIDTH = 1225;
    static constexpr double TIP_BELOW = 101;
    static constexpr double TIP_WIDTH = 600;

    MapCard();

    virtual std::vector<MapRoomBase*> get_map_rooms() const = 0;
    virtual MapRoomBase* entrance() const = 0;
    virtual MapRoomBase* exit() const = 0;
    // The corridor the party walks from `src` to `dst`, or null when they are not adjacent.
    virtual PathBase* get_adj_path(const MapRoomBase* src, const MapRoomBase* dst) const = 0;
    // The rooms one can walk to from `maproom`.
    virtual std::vector<MapRoomBase*> adjacent_rooms(const MapRoomBase* maproom) const = 0;
    // Takes an explored, emptied room out of the map and joins its neighbours through it.
    virtual void remove_maproom(MapRoomBase* maproom) = 0;

    MapRoomBase* find_room(const QString& name) const;
    // Shows the rooms one can go to from `maproom`, and `maproom` itself only while a kept card
    // waits on it; hides the others.
    virtual void display_maproom(MapRoomBase* maproom);
    Q_INVOKABLE void show_maprooms();
    Q_INVOKABLE void hide_maprooms();
    Q_INVOKABLE bool any_maprooms_of(const QString& type) const;

    Q_INVOKABLE void _on_MapRoom_pressed(engine::Node* maproom);
    Q_INVOKABLE void _reset_hint();

    // The node's tooltip as a parchment below the pointer (when hints are on), the one such tip
    // open at a time; it closes when the pointer leaves the node.
    static core::ScrollPopup* show_tooltip(engine::CanvasItem* owner, const QString& text,
                                           const QPointF& pointer, bool only_with_hints = true);
    static void close_tooltip(const engine::Node* owner);

    QString get_face_texture() const { return face_texture_; }
    void set_face_texture(const QString& path);
    engine::Sprite* face() const { return face_; }

    bool hint_given = false;
    QString tooltip;

signals:
    void on_MapRoom_pressed(engine::Node* maproom);

protected:
    void _enter_tree() override;
    // The card base's input first, then the map's own (the hint).
    void route_gui_input(engine::InputEvent& event) override;
    void _mouse_entered() override;
    void _mouse_exited() override;
    // Every room's "pressed" reaches _on_MapRoom_pressed with the room bound, once.
    void hook_rooms();
    engine::Task<> _on_Map_gui_input(engine::InputEvent event);

private:
    engine::Task<> show_hint_popup(QString text, bool exclusive);

    engine::Sprite* face_ = nullptr;
    QString face_texture_;
    QPointer<core::ScrollPopup> hint_popup_;
    bool tip_pending_ = false;
};

}  // namespace board
