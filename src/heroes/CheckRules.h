#pragma once
#include <QString>
#include <QVariantList>

namespace heroes {

// The arithmetic of a hero's ability check, apart from the waiting: the target shown on the die,
// the pass rule and the record keys.
struct CheckRules {
    static constexpr const char* COMBINED = "combined ";
    static constexpr const char* CHECK_MODIFIER = "Ability check modifier";
    static constexpr const char* DIFFICULTY_MODIFIER = "Difficulty setting";

    // The ability without a leading "combined ".
    static QString plain_ability(const QString& ability);
    // The level as the die shows it: 1 to 10.
    static int target(int level);
    // A 1 always passes and a 10 always fails; otherwise a roll at or under the level passes.
    static bool passes(int roll, int level);
    // The game record's key of a check's outcome: "level", L, "heroes", hero, ability, "check",
    // "passed" or "failed".
    static QVariantList record_path(int dungeon_level, const QString& hero, const QString& ability,
                                    bool passed);
    // The game record's key of a luck spend: "level", L, "heroes", hero, "luck", kind.
    static QVariantList luck_path(int dungeon_level, const QString& hero, const QString& kind);
};

}  // namespace heroes
