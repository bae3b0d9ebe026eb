#pragma once
#include <QPointer>
#include <QStringList>
#include <vector>

#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace engine {
class AnimationPlayer;
class AudioPlayer;
class Button;
class Label;
class Tween;
}  // namespace engine

namespace rooms {
class Room;
}

namespace board {

class MapCard;
class MapRoomBase;
class PathBase;

// The dungeon map panel on the game board: lays out each level's map card, walks the active group
// along corridors from map room to map room, explores the room it arrives in and moves on to the
// next level at the level's exit. One exploration runs at a time: presses that come while the
// group walks or explores are ignored.
class DungeonMap : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QStringList ambients MEMBER ambients)
    // The scale a map card is laid out at, within the panel.
    Q_PROPERTY(double map_scale MEMBER map_scale)
    // The room card whose visit a save caught under way, and those caught spinning back.
    Q_PROPERTY(QString visiting READ get_visiting WRITE set_visiting)
    // The map room that visit's card was turned up in.
    Q_PROPERTY(QString visiting_at READ get_visiting_at WRITE set_visiting_at)
    Q_PROPERTY(QStringList leaving READ get_leaving WRITE set_leaving)

public:
    // Corridor units walked per second on a one-way corridor; a shared corridor at half that.
    static constexpr double SPEED = 774;
    static constexpr int LEVELS = 5;
    static constexpr double FIGURE_FADE = 0.5;
    static const QStringList& map_ambients();
    static inline const std::vector<int> HIGHLIGHT_ON{0};

    DungeonMap();

    MapCard* get_map() const { return map_.data(); }
    QPointF mapPos() const;
    QPointF roomPos() const;

    // How long a walk along the corridor takes and which way it runs.
    static double walk_seconds(const PathBase* path);
    static bool walks_forwards(const PathBase* path, const engine::Node* from, const engine::Node* to);

    Q_INVOKABLE void _on_MapRoom_pressed(engine::Node* maproom);
    // Moves the active group into `maproom` and deals with what is there.
    engine::Task<> explore_maproom(MapRoomBase* maproom);
    // Lays out the next map card; false (reported) when the map deck has none left.
    Q_INVOKABLE bool get_new_level();
    void place_map();
    Q_INVOKABLE bool is_empty(const engine::Node* maproom) const;
    Q_INVOKABLE void _on_level_done();
    // The game has ended and the board goes with it: every card under the panel (the room in play,
    // kept rooms, the exit, the loot on them) goes to the discard pile first.
    Q_INVOKABLE void release_cards();
    // The first room card ever turned up brings the "Room" hint.
    Q_INVOKABLE void _on_resolving(engine::Node* room);
    // The broadcast "update_active_hero" with the new active hero's index.
    Q_INVOKABLE void _update_active_hero(int h);
    // The level banners carry their highlight under the skins that have one.
    Q_INVOKABLE void _update_game_skin();
    void _update_minis(double time = 0);
    // Whether a walk or an exploration is under way.
    bool is_exploring() const { return exploring_ > 0; }

    engine::Tween* tween() const { return tween_; }
    engine::AnimationPlayer* level_anim() const { return level_anim_; }
    engine::Label* banner(int level) const;
    engine::Button* tip_box() const { return tip_box_; }

    QStringList ambients;
    double map_scale = 1.0;

    // A run rebuilt from a save that was taken during a room visit: the visit starts again with
    // what the room held put back where it came from, and a room caught leaving is put away.
    Q_INVOKABLE void resume_visit();
    QString get_visiting() const;
    void set_visiting(const QString& name) { saved_visiting_ = name; }
    QString get_visiting_at() const;
    void set_visiting_at(const QString& name) { saved_visiting_at_ = name; }
    QStringList get_leaving() const;
    void set_leaving(const QStringList& names) { saved_leaving_ = names; }

signals:
    void resolving(engine::Node* room);
    // A level's map card has been laid out (its number is the dungeon level).
    void level_started(int level);

protected:
    void _ready() override;
    // Turns up and runs what an unexplored map room holds: its kept card, or a card of its
    // colour's deck. Returns whether there was a room card.
    virtual engine::Task<bool> resolve_room_of(MapRoomBase* maproom);
    // The kept card, the deck's card named room_name, or the deck's top card; `drawn` when it
    // came from the deck.
    engine::Node* room_card_for(MapRoomBase* maproom, bool& drawn) const;

    // The party as the global object keeps it, and the living heroes who move with the active one.
    std::vector<engine::Node*> party() const;
    engine::Node* active_hero() const;
    std::vector<engine::Node*> active_group() const;
    void reselect_active_hero();

private:
    engine::Task<> walk(PathBase* path, MapRoomBase* to, bool forwards, double seconds);
    engine::Task<> announce_level(int level);
    void start_ambient();
    void on_tip_box_input(engine::InputEvent* event);

    QPointer<MapCard> map_;
    engine::Control* map_pos_ = nullptr;
    engine::Control* room_pos_ = nullptr;
    engine::Tween* tween_ = nullptr;
    engine::AnimationPlayer* level_anim_ = nullptr;
    engine::AudioPlayer* footsteps_ = nullptr;
    engine::AudioPlayer* level_sound_ = nullptr;
    engine::AudioPlayer* button_sound_ = nullptr;
    engine::AudioPlayer* ambient_ = nullptr;
    engine::AnimationPlayer* ambient_anim_ = nullptr;
    engine::Button* tip_box_ = nullptr;
    QPointer<PathBase> walking_;
    int exploring_ = 0;
    QPointer<engine::Node> visiting_;
    QPointer<MapRoomBase> visiting_at_;
    QString saved_visiting_;
    QString saved_visiting_at_;
    QStringList saved_leaving_;
    engine::Task<> restart_visit(QPointer<rooms::Room> room, QPointer<MapRoomBase> where);
    void settle_after_visit(engine::Node* hero, MapRoomBase* room, bool had_card);
    // The unexplored map room `room` is visited in: the one keeping it, or the one the save names.
    MapRoomBase* visit_room_for(const rooms::Room* room, const QString& saved_at) const;
    // A living hero in `holder`, made the active hero; null when none or the change must wait.
    engine::Node* lead_for(MapRoomBase* holder);
};

}  // namespace board
