#pragma once
// Heroes that take damage: real hero scenes whose hurt reaction and death are the damage rules,
// cards that lessen a token as the protective families do, and a monster that strikes.
#include <QPointer>

#include "core/ScrollPopup.h"
#include "heroes/DamageToken.h"
#include "heroes/HeroDamage.h"
#include "heroes/HeroFixtures.h"

namespace damage_fixtures {

// A hero whose hurt reaction and death forward to the damage rules, as every hero's will.
class DamageHero : public heroes::Hero {
    Q_OBJECT
public:
    engine::Task<> hero_hurt(QString hurt_anim) override;
    engine::Task<> on_hero_death() override;
};

// A card used on a damage token: armour lowers it by its armour value, the others cancel it.
class GuardLoot : public loot::Loot {
    Q_OBJECT
public:
    // A card with a use on damage tokens says so, as armour does.
    uint32_t use_bits() const override { return BASE_USES | core::UseBit::Damage; }
    bool use_on_Damage(engine::Node* token, bool check = false) override;
    int uses = 0;
};

// A monster card as far as a hero's damage sees it.
class Striker : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(bool is_dying MEMBER is_dying)
    Q_PROPERTY(QString attack_anim MEMBER attack_anim)
    Q_PROPERTY(double attack_delay MEMBER attack_delay)
public:
    bool is_dying = false;
    QString attack_anim = QStringLiteral("Claw");
    double attack_delay = 0.3;
    int strikes = 0;
    Q_INVOKABLE void monster_attack() { ++strikes; }
};

class DamageWorld : public hero_fixtures::HeroWorld {
protected:
    void SetUp() override;
    // A party of damage heroes from the real scenes; the first is active and placed on screen.
    QList<heroes::Hero*> make_damage_party(const QStringList& ids);
    // A shown card of the active hero's inventory, lying on screen.
    GuardLoot* guard_card(heroes::Hero* hero, const QString& title, const QStringList& groups, int armor = 0);
    heroes::DamageTokenBase* token_of(heroes::Hero* hero) const;
    int open_popups() const;
    void close_popups();
};

}  // namespace damage_fixtures
