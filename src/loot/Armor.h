#pragma once
#include "loot/Loot.h"

namespace loot {

// Armour: dropped on a pending blow it is spent and takes its armour value off the damage.
class Armor : public Loot {
    Q_OBJECT
public:
    // The use sound comes this long after the discard, with the blow's own sound.
    static constexpr double USE_SFX_DELAY = 0.2;

    Armor();
    uint32_t use_bits() const override { return BASE_USES | core::UseBit::Damage; }
    bool use_on_Damage(engine::Node* token, bool check = false) override;
};

// Armour that raises one stat by 1, once in a run, for the first hero who gets it, and that steers
// a monster's shared loot to the hero it helps most.
class StatArmor : public Armor {
    Q_OBJECT
    Q_PROPERTY(bool taken MEMBER taken)
    Q_PROPERTY(QString stat MEMBER stat)
    // "primary": a hero whose primary ability is `stat` and higher in it wins the card;
    // "lower": a hero lower in `stat` wins it.
    Q_PROPERTY(QString divide_by MEMBER divide_by)

public:
    bool taken = false;
    QString stat;
    QString divide_by = QStringLiteral("primary");

    engine::Task<> on_add_to_inventory(engine::Node* hero) override;
    int on_divide_loot(const QList<engine::Node*>& heroes, int h) override;

protected:
    void _ready() override;
};

// Armour that costs its new holder the dungeon level in experience each time it changes hands,
// or one point of `stat` when experience is short.
class CursedArmor : public Armor {
    Q_OBJECT
    Q_PROPERTY(QString stat MEMBER stat)
public:
    QString stat;
    engine::Task<> on_add_to_inventory(engine::Node* hero) override;
};

}  // namespace loot
