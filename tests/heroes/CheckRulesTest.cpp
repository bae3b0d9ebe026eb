#include <gtest/gtest.h>

#include "heroes/CheckRules.h"

using heroes::CheckRules;

namespace {

// Levels -1, 0, 5, 10 and 12 against rolls 1, 5, 9 and 10: a 1 always passes, a 10 always fails,
// and the die shows the level clamped to 1..10.
TEST(CheckRulesTest, PassTableAndTargetByLevel) {
    const int rolls[] = {1, 5, 9, 10};
    struct Row {
        int level, target;
        bool pass[4];
    };
    const Row rows[] = {
        {-1, 1, {true, false, false, false}}, {0, 1, {true, false, false, false}},
        {5, 5, {true, true, false, false}},   {10, 10, {true, true, true, false}},
        {12, 10, {true, true, true, false}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CheckRules::target(r.level), r.target) << "level " << r.level;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CheckRules::passes(rolls[i], r.level), r.pass[i])
                << "level " << r.level << " roll " << rolls[i];
    }
    EXPECT_EQ(CheckRules::plain_ability("combined strength"), QStringLiteral("strength"));
    EXPECT_EQ(CheckRules::plain_ability("agility"), QStringLiteral("agility"));
}

}  // namespace
