#pragma once
// A run with the hero panel on the board: the global object, a game scene, a party from the real
// hero scenes and "/root/GameBoard/Heroes".
#include <QStringList>
#include <QVariantList>

#include "board/Heroes.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "heroes/Hero.h"
#include "loot/Loot.h"
#include "support/World.h"

namespace panel_fixture {

// A room laying out loot: it vets every use and hears of every take.
class OfferingRoom : public engine::CanvasItem {
    Q_OBJECT
public:
    bool allow = true;
    int told = 0;
    Q_INVOKABLE bool use_Loot_on_HeroTab(engine::Node*, engine::Node*, bool check) {
        if (!check) ++told;
        return allow;
    }
    Q_INVOKABLE bool use_Loot_on_HeroSlot(engine::Node*, engine::Node*, bool check) {
        if (!check) ++told;
        return allow;
    }
};

// A map room that may be safe.
class MapRoom : public engine::Node {
    Q_OBJECT
public:
    bool safe = false;
    Q_INVOKABLE bool is_safe() const { return safe; }
};

// A combat whose targeting phase is open or over.
class Combat : public engine::Node {
    Q_OBJECT
public:
    bool targeting_done = false;
    Q_INVOKABLE bool is_done(const QString&) const { return targeting_done; }
};

// A pending damage token that says whether a shield may be used on it.
class DamageToken : public engine::Node {
    Q_OBJECT
public:
    bool blockable = true;
    Q_INVOKABLE bool on_Loot_use_target(engine::Node*) const { return blockable; }
};

// A slain monster holding experience for its credited heroes.
class MonsterCard : public engine::CanvasItem {
    Q_OBJECT
    Q_PROPERTY(int xp MEMBER xp)
public:
    int xp = 0;
};

class PanelWorld : public testing_support::World {
protected:
    void SetUp() override;
    void TearDown() override;

    // The party, numbered in order, all in `room`; the first is active.
    QList<heroes::Hero*> make_party(const QStringList& ids);
    // Puts the panel on the board and lets it start.
    void start_panel();
    loot::Loot* make_loot(engine::Node* parent, const QString& title, const QStringList& groups = {});
    board::Ability* ability_box(int order) const;
    template <class T>
    T* box(const QString& name) const {
        return qobject_cast<T*>(panel->stat_box(name));
    }

    core::Global* global = nullptr;
    core::Game* game = nullptr;
    core::GameBoard* board = nullptr;
    board::Heroes* panel = nullptr;
    MapRoom* room = nullptr;
};

}  // namespace panel_fixture
