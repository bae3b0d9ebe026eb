#pragma once
#include <QPointF>
#include <QPointer>

#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace engine {
class Button;
class Timer;
}  // namespace engine

namespace board {
class DungeonMap;
}

namespace core {

// The screen of a running game, "/root/GameBoard": the dungeon map panel, the hero panel with its
// slot and stat boxes, the inventory bar, the skin overlay, the side bar and the place where a
// fight opens. Its parts come from its scene; a board made bare (tools, tests) has none of them
// and every handler copes with that.
//
// On a fresh run the board finishes the deal: the party is trimmed to the heroes chosen, the run
// is marked started, the game record begins and the board fades in. A rebuilt run only sets the
// clock and the lights.
class GameBoard : public engine::Control {
    Q_OBJECT
    // The map panel; a restore puts the rebuilt panel in its place (just below BoardOverlay).
    Q_PROPERTY(engine::Node* DungeonMap READ get_dungeon_map_node WRITE set_dungeon_map_node)
    Q_PROPERTY(engine::Node* BoardOverlay READ get_board_overlay)
    Q_PROPERTY(engine::Node* HeroSlot READ get_hero_slot)
    Q_PROPERTY(engine::Node* Stats READ get_stats)
    Q_PROPERTY(QPointF combatPos READ get_combat_pos)

public:
    static constexpr double FADE_IN = 0.5;
    // The light flicker comes round again after this plus ten times the particle setting.
    static constexpr double FLICKER_BASE = 1.2;
    static constexpr double FLICKER_PER_PARTICLE = 10.0;

    GameBoard();

    board::DungeonMap* get_dungeon_map() const;
    void set_dungeon_map(board::DungeonMap* map);
    engine::Node* get_dungeon_map_node() const;
    // Anything but a map panel leaves the field as it was (reported).
    void set_dungeon_map_node(engine::Node* map);
    engine::Node* get_board_overlay() const;
    engine::Node* get_hero_slot() const;
    engine::Node* get_stats() const;
    QPointF get_combat_pos() const;

    // Settings button: the game menu on a phone, the settings popup elsewhere.
    Q_INVOKABLE void _on_SettingsButton_pressed();
    // Light flicker of the overlay; comes round again while the particle setting is between 0 and 1.
    Q_INVOKABLE void _on_Timer_timeout();
    // The group call "update_lights" of the settings popup.
    Q_INVOKABLE void update_lights() { _on_Timer_timeout(); }
    Q_INVOKABLE void _on_GameLog_pressed();
    Q_INVOKABLE void _on_Skip_pressed();
    // The board's rectangle changed: the active hero is announced again and the side bar refits.
    Q_INVOKABLE void _on_GameBoard_item_rect_changed();

    // Whether the fresh-run start has been through (once per board).
    bool has_started() const { return started_; }

protected:
    // While the board is shown, game time runs at the animation speed setting.
    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;

private:
    engine::Task<> start_fresh_run();
    void hook_children();

    QPointer<board::DungeonMap> map_;
    bool hooked_ = false;
    bool started_ = false;
};

}  // namespace core
