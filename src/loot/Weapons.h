#pragma once
#include <QPointer>

#include "loot/Weapon.h"

namespace heroes {
class Dice;
class Hero;
class Monster;
}  // namespace heroes

namespace loot {

// The active hero's fight as a card sees it, and the die rolled against a monster in it that can
// still change (none once accepted or let go).
heroes::Hero* active_fighter(const Loot& card);
heroes::Dice* open_combat_die(heroes::Hero* hero, heroes::Monster* monster);

// A weapon spent on a monster for one extra blow, and perhaps a better combat die. The cards differ
// only in their numbers: the wait after the use sound, the effect, the damage, what it does to the
// die rolled against the monster, and when it may be used at all.
class BlowWeapon : public Weapon {
    Q_OBJECT
    // Seconds added to the audio latency before the blow lands.
    Q_PROPERTY(double delay_extra MEMBER delay_extra)
    Q_PROPERTY(QString effect MEMBER effect)
    Q_PROPERTY(int damage MEMBER damage)
    // "none", "plus1", "plus2" or "reroll".
    Q_PROPERTY(QString die_change MEMBER die_change)
    // "health_or_die": the monster has health, or a die is rolled against it; "die": a die is
    // rolled against it; "health": the monster has health.
    Q_PROPERTY(QString usable MEMBER usable)

public:
    double delay_extra = 0.0;
    QString effect = QStringLiteral("Impact");
    int damage = 1;
    QString die_change = QStringLiteral("none");
    QString usable = QStringLiteral("health_or_die");

    bool use_on_Monster(engine::Node* monster, bool check = false) override;
    // Whether the card could act on the monster with this die (null: no die to change).
    bool can_strike(const heroes::Monster& monster, const heroes::Dice* die) const;

private:
    engine::Task<> strike(QPointer<heroes::Monster> monster, QPointer<heroes::Dice> die);
};

// Luck turned into a blow: it costs the hero one luck each time and stays in the inventory.
class LuckDamage : public Weapon {
    Q_OBJECT
    Q_PROPERTY(QString anim MEMBER anim)
public:
    QString anim = QStringLiteral("Impact");
    bool use_on_Monster(engine::Node* monster, bool check = false) override;
};

// Spent on the hero slot (or any monster: the same use) to strike every monster of the fight once.
class WandOfLightning : public Weapon {
    Q_OBJECT
public:
    static constexpr int DAMAGE = 1;
    bool use_on_HeroSlot(engine::Node* slot, bool check = false) override;
    bool use_on_Inventory(engine::Node* bar, bool check = false) override;
    bool use_on_Monster(engine::Node* monster, bool check = false) override;

private:
    bool zap(bool check);
    engine::Task<> strike_all(QPointer<heroes::Hero> hero);
};

// Kills the monster it is used on outright, for the active hero alone.
class HornOfBlasting : public Weapon {
    Q_OBJECT
public:
    static constexpr double EXTRA_DELAY = 0.6;
    static constexpr int POINTS = 10;
    bool use_on_Monster(engine::Node* monster, bool check = false) override;

private:
    engine::Task<> blast(QPointer<heroes::Monster> monster, QPointer<heroes::Hero> hero);
};

}  // namespace loot
