#pragma once
#include <QVariantMap>

#include "loot/Loot.h"

namespace loot {

// A follower of the party. Held, it lends every hero of its holder's group a minimum in some
// abilities (`mins`: ability name to the value it counts as at least); once, dropped on the
// pending damage of an attack, it throws itself in front of the blow and is gone.
class Henchmen : public Loot {
    Q_OBJECT
    Q_PROPERTY(QVariantMap mins MEMBER mins)
public:
    Henchmen();
    QVariantMap mins;
    uint32_t use_bits() const override { return BASE_USES | core::UseBit::Damage; }
    bool use_on_Damage(engine::Node* token, bool check = false) override;
    void passive_use(engine::Node* hero, engine::Node* holder = nullptr) override;
};

// A hireling sword arm: attack value +1. Under its own title it fights for every hero of the
// group; under any other title it serves only an aristocrat.
class Sellsword : public Henchmen {
    Q_OBJECT
public:
    static constexpr const char* COMMON_TITLE = "Sellsword";
    static constexpr const char* PATRON = "Aristocrat";
    void passive_use(engine::Node* hero, engine::Node* holder = nullptr) override;
};

}  // namespace loot
