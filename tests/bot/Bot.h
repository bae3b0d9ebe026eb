#pragma once
// A seeded player for whole games: it acts only through the input path a player has (clicks and
// drags on what the screen shows), picks among the actions the screen offers at random from its
// seed, and checks after every action that nothing was lost, broken or reported as a fault.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <vector>

#include "support/World.h"

namespace core {
class Card;
class Global;
}  // namespace core

namespace bot {

struct Action {
    QString what;  // how the action log names it
    std::function<void()> act;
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
    };
    std::vector<Entry> cards_;
};

class BotWorld : public testing_support::World {
public:
    struct Outcome {
        bool finished = false;  // the game ended (won, lost or over) within the bounds
        QString failure;        // empty: no fault seen
        int steps = 0;
        double game_time = 0;
    };

    // One whole game from the program's start, with everything chosen from `seed`.
    Outcome play(uint64_t seed, int max_steps, double max_game_time);
    const std::deque<QString>& last_actions() const { return log_; }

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
    QString check_invariants();
    bool over() const;
    void note(const QString& what);

    std::mt19937_64 rng_;
    core::Global* global_ = nullptr;
    engine::Node* game_ = nullptr;
    QStringList saved_titles_;  // the cards of the run the program quit with
    int restarts_ = 0;
    Census census_;
    std::deque<QString> log_;
    QStringList warnings_;
    int errors_seen_ = 0;
    engine::Log::Sink world_sink_;
};

// The seed a run of the bot starts from (BOT_SEED_BASE, 1 by default) and whether it prints
// every action (BOT_VERBOSE).
uint64_t seed_base();
bool verbose();

}  // namespace bot
