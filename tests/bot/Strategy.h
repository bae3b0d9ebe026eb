#pragma once
// The bot's play preferences: what a player who wants to get somewhere prefers on each screen.
// Every action the screen offers keeps a chance; the strategy only moves the weights, so the
// seeded choice stays random but a game goes on to its end: explore the level's unexplored rooms,
// take the exit once the level is done, answer dice and fights, use loot where it helps, heal
// when low, and open menus, viewers and settings now and then rather than all the time.
#include <QHash>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace engine {
class Node;
}

namespace core {
class Global;
}

namespace board {
class MapCard;
class MapRoomBase;
}  // namespace board

namespace bot {

struct Action;

// QObject::inherits, answered once per class and name (the names must be literals).
bool is_a(const QObject* o, const char* kind);

// How an action is made with the pointer.
enum class Gesture { Click, DoubleClick, LongPress, Drag, Slider, Key, Other };

// What an action is for, as the strategy sees it. Each aim present on the screen gets a share
// of the pick, divided among its actions by their weights.
enum class Aim {
    Onward,  // moves the game on: map rooms, room buttons, popups that wait, menus' ways back
    Fight,   // targets, dice and damage of a fight
    Use,     // drags of loot and experience onto what takes them
    Look,    // viewers, tooltips, stat boxes, tabs: a look that changes nothing
    Tune,    // settings, the menu key, toggles
    Away,    // ends the program or the run: Save & Quit, Exit Game, a new game over a run
};
constexpr int AIMS = 6;
const char* aim_name(Aim a);

// Counts of what the bot acted on, for the coverage summary of a run.
struct Coverage {
    std::map<QString, int> kinds;  // "click heroes::Monster", "drag loot::Potion onto board::HeroTab"
    std::array<int, AIMS> aims{};
    // One line per kind, sorted; used by the soak's coverage table.
    QStringList lines() const;
};

class Strategy {
public:
    // A new game: the preferences of this seed (how much of a level to explore before the exit).
    // The coverage goes on over every game.
    void reset(uint64_t seed);
    // Rewrites the weights of `offered` for the state of the game under `global`; `restarts`:
    // how often the program was quit and started again in this game.
    void weigh(std::vector<Action>& offered, core::Global* global, int restarts);
    // The game changed in a way that counts as progress (state fingerprint); called after each
    // action. Returns the number of actions since the last progress.
    int note_progress(core::Global* global);
    int stalled() const { return stalled_; }
    // Records what the picked action acted on.
    void count(const Action& a);
    const Coverage& coverage() const { return coverage_; }

    // The party walks a corridor, or a room card flips in or spins back: a player mostly waits
    // for it to arrive.
    bool busy(core::Global* global) const;
    // Whether the level's exit should be taken now rather than more rooms explored.
    bool level_done(core::Global* global) const;

private:
    struct Nav {
        board::MapRoomBase* next = nullptr;  // the shown map room on the way to the goal
        board::MapRoomBase* here = nullptr;  // the active hero's map room
        bool here_is_goal = false;           // pressing the own room explores what waits there
    };
    Nav navigate(core::Global* global) const;
    double onward_weight(const Action& a, core::Global* global, const Nav& nav) const;
    // `good`: the game would take the drop and it helps the party now (a raise, a blow, a block).
    double use_weight(const Action& a, core::Global* global, bool& good) const;
    static double die_weight(const Action& a);
    void party_weight(Action& a, Aim& aim, core::Global* global) const;

    std::mt19937_64 rng_;
    double explore_share_ = 0.8;  // of the coloured rooms of a level before heading for the exit
    int difficulty_ = 2;          // the one this player sets before the run
    uint64_t fingerprint_ = 0;
    int stalled_ = 0;
    int level_steps_ = 0;  // actions on the present dungeon level
    int level_seen_ = 0;
    bool in_fight_ = false;      // of the last weighing
    QHash<QString, int> tried_;  // actions taken since the last progress, by their log text
    Coverage coverage_;
};

// The aim of an action, from what it acts on.
Aim aim_of(const Action& a, bool in_fight);
// A short name of what an action acts on, for the coverage summary.
QString kind_of(const Action& a);

}  // namespace bot
