#pragma once
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

namespace heroes {

// What a combat roll decides: who takes a blow this round. Abilities and cards may change either.
struct CombatResult {
    bool hero_is_hit = false;
    bool monster_is_hit = false;
    bool operator==(const CombatResult&) const = default;
};

// The arithmetic of a fight, apart from the waiting: the die's target, the hit rule and its record
// key, the "Extra monsters" modifier, the card layout and the choice of music.
struct CombatRules {
    static constexpr const char* EXTRA_MONSTERS = "Extra monsters";
    static constexpr const char* HIT = "hit";
    static constexpr const char* TIE = "tie";
    static constexpr const char* MISS = "miss";

    // The face the hero must beat: the monster's attack value less the hero's, shown as 1 to 10.
    static int target(int monster_av, int hero_av);
    // The monster is hit when hero AV + face reaches the monster's AV (a 1 never, a 10 always);
    // the hero is hit when the monster's AV reaches hero AV + face (a 10 never, a 1 always).
    static CombatResult hit(int monster_av, int hero_av, int face);
    // "hit" when only the monster is hit, "tie" when both are, "miss" when the monster is not.
    static QString record_key(const CombatResult& r);
    // The game record's path of one outcome: "level", L, "heroes", hero, "combat", key.
    static QVariantList record_path(int dungeon_level, const QString& hero, const QString& key);
    // The "Extra monsters" bonus of each monster when `count` fight together; 0 means no entry.
    static int extra_monsters(int count);

    struct Slot {
        QPointF pos;
        double scale = 1.0;
    };
    // `n` cards of `card` size side by side in `area`, each centred in an equal share of its width,
    // as large as the share less `gap` and the height allow.
    static std::vector<Slot> layout(QSizeF area, QSizeF card, int n, double gap = 0);

    // The tracks listed for a dungeon level (keys are the level as text). A level without tracks
    // takes the nearest level below that has some, else the nearest above; `fallback` says
    // whether that happened. Empty only for a table without any track.
    static QStringList tracks_for(const QVariantMap& table, int level, bool* fallback = nullptr);
};

}  // namespace heroes
