#pragma once
// A fight on the board: the run's party from the real hero scenes, monster cards in the level
// decks, and the combat screen the global object opens. The player's part goes through the real
// input path: clicking a monster targets it, the die's Accept button and the damage token accept.
#include <QList>
#include <QPointer>

#include "heroes/Combat.h"
#include "heroes/Dice.h"
#include "core/Game.h"
#include "core/Global.h"
#include "heroes/Hero.h"
#include "heroes/Monster.h"
#include "core/Deck.h"
#include "core/GameBoard.h"
#include "heroes/DamageToken.h"
#include "heroes/DieButton.h"
#include "scoring/GameStats.h"
#include "support/DrawWorld.h"
#include "support/RunInPlay.h"
#include "support/World.h"

namespace combat_fixtures {

template <class Base>
class CombatWorldT : public Base {
protected:
    void SetUp() override;
    void TearDown() override;

    // A monster card on top of the level's deck.
    heroes::Monster* make_monster(const QString& title, int health, int attack, int damage, int level = 1);
    // Opens a fight on the board with these monsters and starts it.
    heroes::Combat* open_fight(const QList<heroes::Monster*>& monsters);
    // The party from the heroes the run dealt, numbered in order and each its own group; the first
    // is active.
    QList<heroes::Hero*> make_party(const QStringList& ids);
    // The same, walking in one group.
    QList<heroes::Hero*> make_group(const QStringList& ids);
    // The game record's count at a path of keys (texts) and indices (numbers).
    int record(const QVariantList& path) const;

    // Waits until the active hero may pick, then clicks the monster's card.
    void target(heroes::Monster* monster);
    // Waits for the hero's combat die, sets its face as a card may, and presses Accept.
    void roll(heroes::Hero* hero, int face);
    // Waits for the hero's pending damage and presses the token.
    void accept_damage(heroes::Hero* hero);
    // Steps until the phase is running (fails the test on time-out).
    bool reach(heroes::Combat::Phase phase, double timeout = 20.0);
    heroes::Dice* die_of(heroes::Hero* hero) const;

    core::Global* global = nullptr;
    core::Game* game = nullptr;
    QPointer<heroes::Combat> combat;
    engine::Node* board = nullptr;
    int ended = 0;
};


template <class Base>
void CombatWorldT<Base>::SetUp() {
    Base::SetUp();
    game = testing_support::start_run(this->root(), global);
    ASSERT_NE(game, nullptr);
    board = this->template add<core::GameBoard>(this->root(), QStringLiteral("GameBoard"));
}

template <class Base>
void CombatWorldT<Base>::TearDown() {
    if (combat) combat->free();
    board = nullptr;
    global = nullptr;
    game = nullptr;
    Base::TearDown();
}

template <class Base>
QList<heroes::Hero*> CombatWorldT<Base>::make_party(const QStringList& ids) {
    QList<heroes::Hero*> party;
    global->Heroes.clear();
    for (const QString& id : ids) {
        heroes::Hero* h = testing_support::dealt_hero(game, id);
        if (!h) continue;
        testing_support::join_party(global, h);
        h->group = h->num;
        party.append(h);
    }
    global->active_hero = 0;
    return party;
}

template <class Base>
int CombatWorldT<Base>::record(const QVariantList& path) const {
    engine::Value v = game->game_stats()->data;
    for (const QVariant& k : path) v = k.typeId() == QMetaType::QString ? v.value(k.toString()) : v.value(k.toInt());
    return v.to_int();
}

template <class Base>
heroes::Monster* CombatWorldT<Base>::make_monster(const QString& title, int health, int attack, int damage, int level) {
    auto* m = new heroes::Monster;
    m->title = title;
    m->set_name(QString(title).remove(QLatin1Char(' ')));
    m->max_health = health;
    m->health = health;
    m->base_attack = attack;
    m->base_damage = damage;
    m->xp = 1;
    m->loot = 0;
    m->level = level;
    game->monster_deck(level)->add_child(m);
    return m;
}

template <class Base>
QList<heroes::Hero*> CombatWorldT<Base>::make_group(const QStringList& ids) {
    QList<heroes::Hero*> party = make_party(ids);
    for (heroes::Hero* h : party) h->group = 0;
    if (!party.isEmpty()) party.first()->show();
    return party;
}

template <class Base>
heroes::Combat* CombatWorldT<Base>::open_fight(const QList<heroes::Monster*>& monsters) {
    combat = qobject_cast<heroes::Combat*>(global->new_combat());
    EXPECT_NE(combat, nullptr);
    if (!combat) return nullptr;
    for (heroes::Monster* m : monsters) combat->add_monster(m);
    QObject::connect(combat, &heroes::Combat::on_Combat_ended, combat, [this] { ++ended; });
    combat->resolve_combat();
    return combat;
}

template <class Base>
bool CombatWorldT<Base>::reach(heroes::Combat::Phase phase, double timeout) {
    return this->run_until([&] { return combat && combat->phase() == phase; }, timeout);
}

template <class Base>
void CombatWorldT<Base>::target(heroes::Monster* monster) {
    ASSERT_TRUE(reach(heroes::Combat::Phase::Targeting));
    // The cards are in place and the round waits for a pick.
    ASSERT_TRUE(this->run_until([&] { return !monster->is_busy && combat->get_node_or_null("AnimationPlayer"); }));
    this->advance(0.1);
    this->click(monster);
}

template <class Base>
heroes::Dice* CombatWorldT<Base>::die_of(heroes::Hero* hero) const {
    return qobject_cast<heroes::Dice*>(hero->get_rolling_d10());
}

template <class Base>
void CombatWorldT<Base>::roll(heroes::Hero* hero, int face) {
    ASSERT_TRUE(this->run_until([&] {
        heroes::Dice* d = die_of(hero);
        return d && d->is_combat_roll && d->is_visible() && !d->is_turning();
    }));
    heroes::Dice* die = die_of(hero);
    die->die_roll = face;
    die->update_num(0.0);
    this->advance(0.05);
    this->click(die->button(QStringLiteral("Accept")));
}

template <class Base>
void CombatWorldT<Base>::accept_damage(heroes::Hero* hero) {
    ASSERT_TRUE(this->run_until([&] {
        auto* t = qobject_cast<heroes::DamageTokenBase*>(hero->get_taking_damage());
        return t && t->is_visible();
    }));
    this->advance(0.1);
    this->click(qobject_cast<heroes::DamageTokenBase*>(hero->get_taking_damage()));
}


using CombatWorld = CombatWorldT<testing_support::World>;
using CombatLookWorld = CombatWorldT<testing_support::DrawWorld>;

}  // namespace combat_fixtures
