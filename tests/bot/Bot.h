#pragma once
// A seeded player for whole games: it acts only through the input path a player has (clicks and
// drags on what the screen shows), picks among the actions the screen offers at random from its
// seed, and checks after every action that nothing was lost, broken or reported as a fault.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "bot/Strategy.h"
#include "engine/Canvas.h"
#include "engine/CanvasItem.h"
#include "support/World.h"

namespace engine {
class Area;
}

namespace core {
class Card;
class Global;
}  // namespace core

namespace bot {

struct Action {
    QString what;  // how the action log names it
    std::function<void()> act;
    double weight = 1;  // how likely the bot picks it against the others offered
    // What the strategy weighs it by: how it is made, what it acts on, and where a drag drops it.
    // Valid while the actions of one step are weighed.
    Gesture gesture = Gesture::Other;
    engine::Node* subject = nullptr;
    engine::Node* object = nullptr;
    engine::Area* drop = nullptr;  // the target area a drag is dropped on
};

// How a game ended for the summary of a run of seeds.
// Stalled: nothing the strategy watches changed for STALL_LIMIT actions in a row, however the
// actions were chosen: a screen the bot cannot leave or a soft lock of the game, reported with the
// last actions; the bot test fails it unless the seed is a known soft lock.
enum class Result { Victory, Defeat, Unfinished, Fault, Stalled };
const char* result_name(Result r);

// Frames that have waited the same wait since the bot first saw them, and the longest waits.
class FrameWatch {
public:
    // Looks at every live frame at game time `now`; lines naming frames that waited too long.
    QStringList check(double now, double max_wait, double max_orphan_wait);
    void clear() { seen_.clear(); }
    double longest_wait() const { return longest_; }
    QString longest_waiter() const { return longest_owner_; }

private:
    struct Seen {
        uint64_t suspension;
        double since;
        bool reported;
    };
    std::unordered_map<uintptr_t, Seen> seen_;
    double longest_ = 0;
    QString longest_owner_;
};

// The cards of the run as they stood at the start; a card freed since is lost, a card that
// appeared since was made by something.
class Census {
public:
    void take(engine::Node* root);
    // Lines describing what is wrong now (empty: all well).
    QStringList check(engine::Node* root) const;
    int size() const { return int(cards_.size()); }
    QStringList titles() const;  // sorted

private:
    struct Entry {
        QPointer<core::Card> card;
        QString title;
        bool monster = false;
    };
    std::vector<Entry> cards_;
    QHash<QString, int> boss_loot_;  // scenes of the cards the bosses of the run give, with counts
    // The last walk of the tree, kept until its structure changes.
    mutable const engine::SceneTree* walked_tree_ = nullptr;
    mutable int64_t walked_version_ = -1;
    mutable size_t walked_cards_ = 0;
    mutable QStringList appeared_;
};

class BotWorld : public testing_support::World {
public:
    struct Outcome {
        bool finished = false;  // the game ended (won, lost or over) within the bounds
        QString failure;        // empty: no fault seen
        Result result = Result::Unfinished;
        int steps = 0;
        double game_time = 0;
        int level = 1;  // the deepest dungeon level reached
        int fights = 0;
        int restarts = 0;
        double longest_wait = 0;  // game time of the longest single wait of a coroutine
        QString longest_waiter;
        int longest_stall = 0;  // the most actions in a row that changed nothing the strategy sees
        QString stall;          // what the game looked like when it stalled (Result::Stalled)
    };

    // One whole game from the program's start, with everything chosen from `seed`. A world plays
    // any number of games one after another, each in a fresh tree and user folder.
    Outcome play(uint64_t seed, int max_steps, double max_game_time);
    // One line for the summary of a run of seeds.
    static QString summary(uint64_t seed, const Outcome& o);
    const std::deque<QString>& last_actions() const { return log_; }
    // What the bot acted on over every game this world played.
    const Coverage& coverage() const { return strategy_.coverage(); }

protected:
    void SetUp() override;
    void TearDown() override;

private:
    bool start_game();
    void start_run_for_hero_selection();
    QString follow_game_scene();
    bool restart();
    bool log_contains(const QString& word) const;
    std::vector<Action> actions();
    void add_card_actions(core::Card* card, std::vector<Action>& out);
    void add_token_actions(engine::Control* token, engine::Area* area, std::vector<Action>& out);
    void add_slider_actions(engine::Control* slider, std::vector<Action>& out);
    Action& pick(std::vector<Action>& offered);
    void reset_world();
    QString check_frames();
    QString check_invariants();
    bool over();
    bool won();
    // Whether the game goes on: it has not ended, or its end screens are still being played.
    bool playing();
    bool end_screen_up();
    void note(const QString& what);

    std::mt19937_64 rng_;
    Strategy strategy_;
    core::Global* global_ = nullptr;
    engine::Node* game_ = nullptr;
    QStringList saved_titles_;  // the cards of the run the program quit with
    QString last_menu_choice_;  // the last game menu button pressed
    int restarts_ = 0;
    int games_ = 0;
    bool verbose_ = false;
    std::unique_ptr<engine::Canvas> canvas_;
    int fights_ = 0;
    int level_ = 1;
    QPointer<engine::Node> last_combat_;
    FrameWatch frames_;
    std::vector<std::pair<engine::Area*, bool>>
        areas_;  // the shown drop targets of the screen, while actions are listed
    Census census_;
    std::deque<QString> log_;
    QStringList warnings_;
    QString fault_;  // found between checks, reported by the next
    int errors_seen_ = 0;
    int step_ = 0;        // of the game being played, for the verbose log
    bool ended_ = false;  // the game was won or lost; its end screens are played
    bool won_ = false;
    int end_steps_ = 0;        // actions since it ended
    int after_end_steps_ = 0;  // actions since its end screen closed
    engine::Log::Sink world_sink_;
};

// The seed a run of the bot starts from (BOT_SEED_BASE, 1 by default) and whether it prints
// every action of a seed (BOT_VERBOSE: that seed, or "all").
uint64_t seed_base();
bool verbose(uint64_t seed);

}  // namespace bot
