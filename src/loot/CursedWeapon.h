#pragma once
#include "loot/Weapon.h"

namespace loot {

// A cursed weapon: it has no use of its own, and every fight its holder enters makes the monsters
// stronger. The damage and attack curses are keyed by the card's title, so two of a kind in one
// party count once; the health curse adds up card by card.
class CursedWeapon : public InertWeapon {
    Q_OBJECT
    // "health", "damage" or "attack".
    Q_PROPERTY(QString curse MEMBER curse)

public:
    // Monsters worth this much experience or more gain twice the health.
    static constexpr int TOUGH_XP = 3;

    CursedWeapon();
    QString curse;
    void on_enter_combat(engine::Node* combat) override;
};

}  // namespace loot
