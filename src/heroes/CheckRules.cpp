/*
 * Pure, stateless rules for an ability check: the die target, the pass rule and the keys under
 * which outcomes are recorded.
 */
#include "heroes/CheckRules.h"

#include <algorithm>

namespace heroes {

QString CheckRules::plain_ability(const QString& ability) {
    // The match is case-sensitive and one prefix is cut: "combined strength" gives "strength".
    const QLatin1String combined(COMBINED);
    return ability.startsWith(combined) ? ability.mid(combined.size()) : ability;
}

int CheckRules::target(int level) {
    return std::clamp(level, 1, 10);
}

bool CheckRules::passes(int roll, int level) {
    // A level above 10 is accepted unclamped: at level 12 a 9 passes and a 10 still fails.
    return roll == 1 || (roll <= level && roll != 10);
}

QVariantList CheckRules::record_path(int dungeon_level, const QString& hero, const QString& ability,
                                     bool passed) {
    return {QStringLiteral("level"),
            dungeon_level,
            QStringLiteral("heroes"),
            hero,
            ability,
            QStringLiteral("check"),
            passed ? QStringLiteral("passed") : QStringLiteral("failed")};
}

QVariantList CheckRules::luck_path(int dungeon_level, const QString& hero, const QString& kind) {
    return {QStringLiteral("level"), dungeon_level, QStringLiteral("heroes"), hero,
            QStringLiteral("luck"),  kind};
}

}  // namespace heroes
