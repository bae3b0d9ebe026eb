#pragma once
#include <QPointF>
#include <QPointer>

#include "rooms/Room.h"

namespace board {
class MapCard;
}

namespace rooms {

// A room card that ends a level. Declaring `level_done` marks it as an exit to the dungeon map
// panel. Taking it clears the level and either leads down to the next map card (the descent) or,
// when the Black deck holds no further exit, starts the boss fight that decides the game.
class ExitCard : public Room {
    Q_OBJECT

public:
    static constexpr const char* RED_ROOMS_TEXT = "All red gem rooms must be explored to descend!";
    static constexpr const char* ABANDON_TEXT = "Abandon heroes left behind?";
    static constexpr double POPUP_DROP = 101;
    static constexpr double POPUP_WIDTH = 720;

    ExitCard();

    // The map card the dungeon map panel shows now, or null.
    board::MapCard* current_map() const;
    // No further exit waits in the Black deck: this exit ends the dungeon.
    bool on_last_level() const;
    // Whether the red-room rule refuses the exit now: no map card, or the last level with a red
    // map room still unexplored.
    bool red_rooms_refuse() const;
    // Where the next level's entrance will appear, in the panel's coordinates.
    QPointF next_entrance_pos() const;

    // Whether a fight is under way or decided at this exit.
    bool boss_fight_started() const { return boss_started_; }
    bool game_won() const { return won_; }

signals:
    void level_done();

protected:
    // Asks whether heroes left behind may be abandoned; true when nobody is left behind.
    engine::Task<bool> abandon_confirmed();
    // The refusal popup under the right button; the card is then left and stays on its map room.
    engine::Task<> refuse_descent();
    // Every card left in this level's monster deck to the discard pile; "Level" "L<n>" n².
    void level_clear();
    // Before the descent (a found card, for instance); the default does nothing.
    virtual engine::Task<> before_descent() { co_return; }
    // The descent or the boss fight, as the level decides.
    engine::Task<> take_exit();
    engine::Task<> descend();
    engine::Task<> boss_fight();
    void stop_sounds();
    void play_sounds();

private:
    engine::Task<> win_game();

    bool boss_started_ = false;
    bool won_ = false;
    bool taken_ = false;
};

}  // namespace rooms
