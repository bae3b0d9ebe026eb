#pragma once
// A run in play on a board with the hero panel and the inventory bar, a party of three in one map
// room, and the stand-ins for the targets whose classes live elsewhere: a room being resolved, a
// fight with its monsters, an owner laying cards out.
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include "board/Heroes.h"
#include "board/InventoryBar.h"
#include "core/Card.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "engine/Area.h"
#include "heroes/Combat.h"
#include "heroes/Hero.h"
#include "heroes/Monster.h"
#include "loot/Loot.h"
#include "support/World.h"

namespace loot_fixture {

// A card that notes each use method that acts, then does what the base does. `damage` gives it a
// use on damage tokens, as armour has.
class Probe : public loot::Loot {
    Q_OBJECT
public:
    bool damage = false;
    QStringList acted;
    uint32_t use_bits() const override { return BASE_USES | (damage ? core::UseBit::Damage : 0u); }
    bool use_on_HeroTab(engine::Node* t, bool check = false) override {
        return note("HeroTab", check) && Loot::use_on_HeroTab(t, check);
    }
    bool use_on_HeroSlot(engine::Node* t, bool check = false) override {
        return note("HeroSlot", check) && Loot::use_on_HeroSlot(t, check);
    }
    bool use_on_Room(engine::Node* t, bool check = false) override {
        return note("Room", check) && Loot::use_on_Room(t, check);
    }
    bool use_on_Monster(engine::Node* t, bool check = false) override {
        return note("Monster:" + (t ? t->get_name() : QString()), check) && Loot::use_on_Monster(t, check);
    }
    bool use_on_LootSlot(engine::Node* t, bool check = false) override {
        return note("LootSlot", check) && Loot::use_on_LootSlot(t, check);
    }
    bool use_on_Damage(engine::Node* t, bool check = false) override {
        Q_UNUSED(t);
        if (check) return true;
        acted.append("Damage");
        use_Default(false);
        return true;
    }

private:
    bool note(const QString& what, bool check) {
        if (!check) acted.append(what);
        return true;
    }
};

// A drop target of some kind: a drawn rectangle with an area on one bit.
class Target : public engine::Control {
    Q_OBJECT
public:
    explicit Target(uint32_t bit = 0);
    bool accepts = true;
    int used = 0;
    engine::Area* area2D() const { return area_; }
    Q_INVOKABLE bool on_Loot_use_target(engine::Node*) { return accepts; }
    Q_INVOKABLE void use_Loot(engine::Node*) { ++used; }

protected:
    engine::Area* area_ = nullptr;
};

// A monster as the fight and the use protocol see it: no while dying; yes for cards in group
// "target_Monster" or named in its use list.
class Monster : public Target {
    Q_OBJECT
public:
    Monster();
    bool dying = false;
    QStringList use_list;
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
};

class Combat : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(QVariantList Monsters MEMBER Monsters)
public:
    QVariantList Monsters;
};

// An owner laying cards out for taking: every answer comes from `allow`, and it counts the
// acting calls it hears.
class Owner : public engine::Control {
    Q_OBJECT
public:
    bool allow = true;
    QStringList told;
    Q_INVOKABLE bool use_Loot_on_HeroTab(engine::Node*, engine::Node*, bool check) {
        return hear("HeroTab", check);
    }
    Q_INVOKABLE bool use_Loot_on_HeroSlot(engine::Node*, engine::Node*, bool check) {
        return hear("HeroSlot", check);
    }
    Q_INVOKABLE bool use_Loot_on_Inventory(engine::Node*, engine::Node*, bool check) {
        return hear("Inventory", check);
    }

private:
    bool hear(const QString& what, bool check) {
        if (!check) told.append(what);
        return allow;
    }
};

class LootWorld : public testing_support::World {
protected:
    void SetUp() override;
    void TearDown() override;

    // Party, board, hero panel and inventory bar; the first hero is active.
    void start(const QStringList& ids = {"Crusader", "Rogue", "Monk"});
    Probe* probe(engine::Node* parent, const QString& title, const QStringList& groups = {},
                 const QString& type = QStringLiteral("Equipment"));
    // Makes hero h active and lets the panels follow.
    void activate(int h);
    // Drags a card onto hero n's portrait tab. The tabs are stacked closer than a card at the bar's
    // scale is high, so the card is made small enough to meet that tab alone.
    void drag_to_tab(core::Card* card, int n);
    // Closes the one-time hint popups the rules open.
    void close_popups();

    core::Global* global = nullptr;
    core::Game* game = nullptr;
    core::GameBoard* board = nullptr;
    board::Heroes* panel = nullptr;
    board::InventoryBar* bar = nullptr;
    engine::Node* maproom = nullptr;
    QList<heroes::Hero*> party;
};

// The loot world in a fight against a Cultist, the first hero fighting it.
class CultistFight : public LootWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    QPointer<heroes::Combat> combat;
    QPointer<heroes::Monster> monster;
};

}  // namespace loot_fixture
