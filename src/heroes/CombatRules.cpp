/*
 * Works out the numbers of a fight as plain functions that keep no state, so each answer depends
 * on the arguments alone. An attack roll goes through hit, and record_key then turns that result
 * into the word used in record_path. Layout and music choice are separate calculations that share
 * only this home.
 */
#include "heroes/CombatRules.h"

#include <algorithm>
#include <climits>

namespace heroes {

int CombatRules::target(int monster_av, int hero_av) {
    // With monster 8 and hero 3 the target is 5; a stronger hero still sees 1, and a hopeless gap
    // still shows 10.
    return std::clamp(monster_av - hero_av, 1, 10);
}

CombatResult CombatRules::hit(int monster_av, int hero_av, int face) {
    // With monster 8 and hero 3, a 5 makes 8 and both are hit, a 6 hits only the monster, and a 4
    // hits only the hero. Faces 1 and 10 override the sums.
    const int hav = hero_av + face;
    CombatResult r;
    r.monster_is_hit = (hav >= monster_av && face != 1) || face == 10;
    r.hero_is_hit = (monster_av >= hav && face != 10) || face == 1;
    return r;
}

QString CombatRules::record_key(const CombatResult& r) {
    if (!r.monster_is_hit) return QLatin1String(MISS);
    return QLatin1String(r.hero_is_hit ? TIE : HIT);
}

QVariantList CombatRules::record_path(int dungeon_level, const QString& hero, const QString& key) {
    return {QStringLiteral("level"), dungeon_level, QStringLiteral("heroes"), hero, QStringLiteral("combat"),
            key};
}

int CombatRules::extra_monsters(int count) {
    return std::max(count - 1, 0);
}

std::vector<CombatRules::Slot> CombatRules::layout(QSizeF area, QSizeF card, int n, double gap) {
    std::vector<Slot> places;
    if (n <= 0 || card.width() <= 0 || card.height() <= 0) return places;
    const double share = area.width() / n;
    // The tighter limit wins. An area of 1000 by 300 with two 200 by 300 cards and gap 20 gives
    // min(480/200, 300/300) = 1, so the cards start at x 150 and 650.
    const double s = std::min(std::max(share - gap, 0.0) / card.width(), area.height() / card.height());
    // Centred in its own share: centring the row as a whole by n times the spare width would push
    // the last card off the area whenever the height limits the scale.
    const QPointF offset((share - card.width() * s) / 2, (area.height() - card.height() * s) / 2);
    for (int m = 0; m < n; ++m) places.push_back({QPointF(m * share, 0) + offset, s});
    return places;
}

QStringList CombatRules::tracks_for(const QVariantMap& table, int level, bool* fallback) {
    auto at = [&table](int l) { return table.value(QString::number(l)).toStringList(); };
    if (fallback) *fallback = false;
    QStringList tracks = at(level);
    if (!tracks.isEmpty()) return tracks;
    if (fallback) *fallback = true;
    int below = INT_MIN, above = INT_MAX;
    for (auto it = table.begin(); it != table.end(); ++it) {
        bool ok = false;
        const int l = it.key().toInt(&ok);
        if (!ok || it.value().toStringList().isEmpty()) continue;
        if (l < level) below = std::max(below, l);
        if (l > level) above = std::min(above, l);
    }
    // Any lower level beats a higher one, however near: with tracks for 1 and 4, level 3 plays
    // those of 1.
    if (below != INT_MIN) return at(below);
    if (above != INT_MAX) return at(above);
    return {};
}

}  // namespace heroes
