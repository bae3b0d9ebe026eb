#pragma once
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

#include "engine/Task.h"

namespace engine {
class Node;
}

namespace heroes {

class Dice;
class Hero;

// A hero's checks and dice rolls: the hero puts a die over its figure and waits until the player
// accepts a face, after any changes paid with luck. Every step is owned by the hero, so a hero
// that goes takes its waits with it. A die that a room or card cancels (frees before acceptance)
// leaves its check or roll waiting for ever, owned by the hero: it completes nothing, records
// nothing, and gives back the modifier and the dice it had put aside.
class HeroChecks {
public:
    static constexpr double DIE_SCALE = 0.515;
    static constexpr double CHECK_HINT_LEFT = 880;
    static constexpr double CHECK_HINT_WIDTH = 750;
    static constexpr double DIE_HINT_WIDTH = 700;
    static constexpr const char* PASS_SOUND = "check_pass.wav";
    static constexpr const char* FAIL_SOUND = "check_fail.wav";

    using Result = std::shared_ptr<QVariantList>;

    // A ten-sided die against `ability` ("strength", ..., or "combined " and one of them), with
    // `mod` added to its level for this check only. Returns the roll; `result` then begins with
    // the pass flag, followed by the roll.
    static engine::Task<int> ability_check(Hero& hero, QString ability, int mod, Result result);
    // Whether the hero's primary ability, without modifiers, is at least `minimum`.
    static bool skill_check(const Hero& hero, int minimum);
    // A free roll whose meaning the caller decides: the accepted face is appended to `roll`. The
    // die goes under `parent` (the hero), centred on `pos` (the figure), at scale `sc`.
    static engine::Task<> roll_d6(Hero& hero, Result roll, int to_make = 0, engine::Node* parent = nullptr,
                                  std::optional<QPointF> pos = {},
                                  QPointF sc = QPointF(DIE_SCALE, DIE_SCALE));
    static engine::Task<> roll_d10(Hero& hero, Result roll, int to_make = 0, engine::Node* parent = nullptr,
                                   std::optional<QPointF> pos = {},
                                   QPointF sc = QPointF(DIE_SCALE, DIE_SCALE));

    // The pending ten-sided die's target follows the level it tests; both pending dice show their
    // luck buttons only while the hero has luck.
    static void update_dice(Hero& hero);
    // Marks the ability the coming check tests, or with an empty name clears every mark; the stat
    // boxes concerned refresh their glow.
    static void set_checking_ability(Hero& hero, const QString& ability = {});
    // The pass or fail sound and the figure's cheer or sulk.
    static void hero_passfail(Hero& hero, bool passed);
    // One luck point for a change of one of the hero's dice, counted in the game record.
    static void _on_Roll_changed(Hero& hero, const QString& mod);
    // Lets the hero pay for the changes of a die (once however often it is asked); the combat
    // hooks its combat rolls up this way.
    static void connect_luck(Hero& hero, Dice* die);

    // The hero's pending dice as dice (null when none, or not a die).
    static Dice* pending_d10(const Hero& hero);
    static Dice* pending_d6(const Hero& hero);

private:
    static engine::Task<> roll_die(Hero& hero, int sides, Result roll, int to_make, engine::Node* parent,
                                   std::optional<QPointF> pos, QPointF sc);
    static Dice* make_die(int sides);
    static QPointF figure_position(const Hero& hero);
    static void centre_on(Dice* die, QPointF pos);
    // Shows a one-time hint as a modal parchment and waits until it is closed (at once when the
    // hint is not given).
    static engine::Task<> hint(Hero& hero, QString key, QPointF at, double max_width);
};

}  // namespace heroes
