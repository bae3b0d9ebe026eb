#include <gtest/gtest.h>

#include "heroes/CombatRules.h"

using heroes::CombatResult;
using heroes::CombatRules;

namespace {

// The hit rule by monster AV, hero AV and face: the die's target, who is hit and what the game
// record counts. A face above the target hits only the monster, equal hits both, below only the
// hero; a 1 always hits only the hero and a 10 only the monster, whatever the target.
TEST(CombatRulesTest, HitRuleTable) {
    struct Row {
        int mav, hav, face, target;
        bool hero_hit, monster_hit;
        const char* key;
    };
    const Row rows[] = {
        {9, 5, 3, 4, true, false, "miss"},  {9, 5, 4, 4, true, true, "tie"},
        {9, 5, 5, 4, false, true, "hit"},   {9, 5, 1, 4, true, false, "miss"},
        {9, 5, 10, 4, false, true, "hit"},
        // The target shows 1: every face but 1 hits only the monster.
        {4, 7, 1, 1, true, false, "miss"},  {4, 7, 2, 1, false, true, "hit"},
        {4, 7, 9, 1, false, true, "hit"},
        // The target shows 10: only a 10 hits, and then the monster alone.
        {20, 3, 9, 10, true, false, "miss"}, {20, 3, 10, 10, false, true, "hit"},
        // A target of exactly 10 and 1 where the clamp does not bite.
        {13, 3, 10, 10, false, true, "hit"}, {4, 3, 1, 1, true, false, "miss"},
        {4, 3, 2, 1, false, true, "hit"},
        // Negative attack values (curses) still follow the sum.
        {-2, -3, 1, 1, true, false, "miss"}, {-2, -3, 2, 1, false, true, "hit"},
    };
    for (const Row& r : rows) {
        const CombatResult got = CombatRules::hit(r.mav, r.hav, r.face);
        const auto where = testing::Message() << "MAV " << r.mav << " AV " << r.hav << " face " << r.face;
        EXPECT_EQ(CombatRules::target(r.mav, r.hav), r.target) << where;
        EXPECT_EQ(got.hero_is_hit, r.hero_hit) << where;
        EXPECT_EQ(got.monster_is_hit, r.monster_hit) << where;
        EXPECT_EQ(CombatRules::record_key(got), QLatin1String(r.key)) << where;
    }
}

// Every face against every target from 1 to 10 agrees with the shorthand of the rule.
TEST(CombatRulesTest, FaceAgainstTargetShorthand) {
    const int hav = 4;
    for (int t = 1; t <= 10; ++t)
        for (int face = 1; face <= 10; ++face) {
            const CombatResult r = CombatRules::hit(hav + t, hav, face);
            const bool monster = face == 10 || (face != 1 && face >= t);
            const bool hero = face == 1 || (face != 10 && face <= t);
            EXPECT_EQ(r.monster_is_hit, monster) << "target " << t << " face " << face;
            EXPECT_EQ(r.hero_is_hit, hero) << "target " << t << " face " << face;
        }
}

TEST(CombatRulesTest, ExtraMonstersAndRecordPath) {
    EXPECT_EQ(CombatRules::extra_monsters(3), 2);
    EXPECT_EQ(CombatRules::extra_monsters(2), 1);
    EXPECT_EQ(CombatRules::extra_monsters(1), 0);
    EXPECT_EQ(CombatRules::extra_monsters(0), 0);
    EXPECT_EQ(CombatRules::record_path(3, "Rogue", "tie"),
              (QVariantList{"level", 3, "heroes", "Rogue", "combat", "tie"}));
}

// Cards share the width, each centred in its own share, never past the area's edges, the same
// scale for all, and side by side with at least the gap between them.
TEST(CombatRulesTest, LayoutKeepsCardsInsideTheirShares) {
    const QSizeF card(600, 825);
    const QSizeF areas[] = {{1160, 690}, {1160, 300}, {400, 690}};
    for (const QSizeF& area : areas)
        for (int n = 1; n <= 4; ++n) {
            const double gap = 24;
            const auto places = CombatRules::layout(area, card, n, gap);
            ASSERT_EQ(int(places.size()), n);
            const double share = area.width() / n;
            for (int m = 0; m < n; ++m) {
                const auto& s = places[size_t(m)];
                const double w = card.width() * s.scale, h = card.height() * s.scale;
                const auto where = testing::Message() << area.width() << "x" << area.height() << " n " << n << " m " << m;
                EXPECT_DOUBLE_EQ(s.scale, places[0].scale) << where;
                EXPECT_LE(w, share - gap + 1e-9) << where;
                EXPECT_LE(h, area.height() + 1e-9) << where;
                EXPECT_NEAR(s.pos.x() + w / 2, share * (m + 0.5), 1e-9) << where;
                EXPECT_NEAR(s.pos.y() + h / 2, area.height() / 2, 1e-9) << where;
                EXPECT_GE(s.pos.x(), -1e-9) << where;
                EXPECT_LE(s.pos.x() + w, area.width() + 1e-9) << where;
            }
        }
    EXPECT_TRUE(CombatRules::layout({1160, 690}, card, 0).empty());
}

// A level without tracks borrows from the nearest level below, else above; an empty table gives none.
TEST(CombatRulesTest, MusicFallsBackToANeighbouringLevel) {
    const QVariantMap table{{"1", QStringList{"one"}}, {"3", QStringList{"three"}}, {"6", QStringList{"six"}},
                            {"4", QStringList{}}};
    struct Row {
        int level;
        const char* track;
        bool fallback;
    };
    const Row rows[] = {{1, "one", false}, {2, "one", true}, {4, "three", true},
                        {5, "three", true}, {6, "six", false}, {9, "six", true}, {0, "one", true}};
    for (const Row& r : rows) {
        bool fallback = false;
        EXPECT_EQ(CombatRules::tracks_for(table, r.level, &fallback), QStringList{r.track}) << r.level;
        EXPECT_EQ(fallback, r.fallback) << r.level;
    }
    EXPECT_TRUE(CombatRules::tracks_for({}, 1).isEmpty());
}

}  // namespace
