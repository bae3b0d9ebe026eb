/*
 * Builds fights for tests and plays the player's side of them, stepping the game until it is ready
 * and then clicking. A test makes its party and monsters, calls open_fight, then goes through
 * target, roll and accept_damage as the round asks for them. On a time-out the ASSERTs in those
 * three leave only the helper, so the calling test runs on.
 */
#include "heroes/CombatFixtures.h"

#include "core/Deck.h"
#include "core/GameBoard.h"
#include "heroes/DamageToken.h"
#include "heroes/DieButton.h"

namespace combat_fixtures {

void CombatWorld::SetUp() {
    HeroWorld::SetUp();
    board = add<core::GameBoard>(root(), QStringLiteral("GameBoard"));
}

void CombatWorld::TearDown() {
    // The fight is freed while the world under it still stands; the pointer is null if none was
    // opened or it is already gone.
    if (combat) combat->free();
    board = nullptr;
    HeroWorld::TearDown();
}

heroes::Monster* CombatWorld::make_monster(const QString& title, int health, int attack, int damage, int level) {
    auto* m = new heroes::Monster;
    m->title = title;
    // The node name drops the spaces: "Giant Rat" becomes "GiantRat".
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

QList<heroes::Hero*> CombatWorld::make_group(const QStringList& ids) {
    QList<heroes::Hero*> party = make_party(ids);
    for (heroes::Hero* h : party) h->group = 0;
    if (!party.isEmpty()) party.first()->show();
    return party;
}

heroes::Combat* CombatWorld::open_fight(const QList<heroes::Monster*>& monsters) {
    combat = qobject_cast<heroes::Combat*>(global->new_combat());
    EXPECT_NE(combat, nullptr);
    if (!combat) return nullptr;
    for (heroes::Monster* m : monsters) combat->add_monster(m);
    // Connected before the fight starts, so an early end is counted too.
    QObject::connect(combat, &heroes::Combat::on_Combat_ended, combat, [this] { ++ended; });
    combat->resolve_combat();
    return combat;
}

bool CombatWorld::reach(heroes::Combat::Phase phase, double timeout) {
    // Tested again at each step, as the fight may be freed during the wait; the result is then
    // false at the time-out.
    return run_until([&] { return combat && combat->phase() == phase; }, timeout);
}

void CombatWorld::target(heroes::Monster* monster) {
    ASSERT_TRUE(reach(heroes::Combat::Phase::Targeting));
    // The cards are in place and the round waits for a pick.
    ASSERT_TRUE(run_until([&] { return !monster->is_busy && combat->get_node_or_null("AnimationPlayer"); }));
    advance(0.1);
    click(monster);
}

heroes::Dice* CombatWorld::die_of(heroes::Hero* hero) const {
    return qobject_cast<heroes::Dice*>(hero->get_rolling_d10());
}

void CombatWorld::roll(heroes::Hero* hero, int face) {
    ASSERT_TRUE(run_until([&] {
        heroes::Dice* d = die_of(hero);
        return d && d->is_combat_roll && d->is_visible() && !d->is_turning();
    }));
    heroes::Dice* die = die_of(hero);
    // Set only once the die has stopped turning, so roll(hero, 5) accepts a 5 whatever was thrown.
    die->die_roll = face;
    die->update_num(0.0);
    advance(0.05);
    click(die->button(QStringLiteral("Accept")));
}

void CombatWorld::accept_damage(heroes::Hero* hero) {
    ASSERT_TRUE(run_until([&] {
        auto* t = qobject_cast<heroes::DamageTokenBase*>(hero->get_taking_damage());
        return t && t->is_visible();
    }));
    advance(0.1);
    click(qobject_cast<heroes::DamageTokenBase*>(hero->get_taking_damage()));
}

}  // namespace combat_fixtures
