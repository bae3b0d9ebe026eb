/*
 * Adapts a generic engine node to what a fight asks of it, so callers need not know whether a card
 * really is a Monster. Each query casts first and falls back to a neutral value, such as 0, false
 * or an empty title, when the cast fails. Steps that take time hand back the fighter's own task,
 * or an empty one when there is nothing to wait for. Ability icons are reached by method name
 * instead of by type. Per-round state lives on the monster itself, and begin_round has to reset it
 * before the round's abilities are looked up or heroes are credited.
 */
#include "heroes/CombatMonster.h"

#include <QPointer>
#include <QSizeF>
#include <QVariant>

#include "core/Card.h"
#include "engine/Node.h"
#include "engine/Signals.h"
#include "heroes/Combat.h"
#include "heroes/CombatRules.h"
#include "heroes/Hero.h"
#include "heroes/Monster.h"

namespace heroes::foe {

namespace {

// The variant must hold exactly engine::Node*, so a Hero passed in is stored as its base pointer
// and not under its own type.
QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue<engine::Node*>(n);
}

// A step reached by name: the method's own task when it returns one. Otherwise an empty task,
// which a try_await passes at once.
engine::Task<> call_step(engine::Node* node, const QByteArray& method, const QVariantList& args) {
    // An icon that lacks the method counts as having nothing to do, which is not an error.
    if (!node || !node->has_method(method)) return {};
    const QVariant r = node->call(method, args);
    if (r.metaType() == QMetaType::fromType<engine::Task<>>()) return r.value<engine::Task<>>();
    return {};
}

}  // namespace

Monster* as_monster(engine::Node* m) {
    return qobject_cast<Monster*>(m);
}
const Monster* as_monster(const engine::Node* m) {
    return qobject_cast<const Monster*>(m);
}

int health(const engine::Node* m) {
    const Monster* x = as_monster(m);
    return x ? x->health : 0;
}
bool is_dying(const engine::Node* m) {
    const Monster* x = as_monster(m);
    return x && x->is_dying;
}
bool is_dead(const engine::Node* m) {
    const Monster* x = as_monster(m);
    return x && x->is_dead;
}
QString title(const engine::Node* m) {
    const Monster* x = as_monster(m);
    return x ? x->title : QString();
}
// A card without an animation of its own still gets a playable name, "Impact".
QString attack_anim(const engine::Node* m) {
    const Monster* x = as_monster(m);
    return x && !x->attack_anim.isEmpty() ? x->attack_anim : QStringLiteral("Impact");
}
int attack_value(engine::Node* m) {
    Monster* x = as_monster(m);
    return x ? x->get_attack_value() : 0;
}
int damage(engine::Node* m) {
    Monster* x = as_monster(m);
    return x ? x->get_damage() : 0;
}

QSizeF card_size(const engine::Node* m) {
    const QSizeF fallback(Monster::CARD_WIDTH, Monster::CARD_HEIGHT);
    auto* c = qobject_cast<const core::Card*>(m);
    if (!c) return fallback;
    // QSizeF::isEmpty is true when either side is zero or less, so a card with only a width set
    // falls through to its image size, and then to the standard monster size.
    if (!c->get_size().isEmpty()) return c->get_size();
    if (!c->image_size.isEmpty()) return c->image_size;
    return fallback;
}

void enter_combat(engine::Node* m, Combat* combat) {
    if (Monster* x = as_monster(m)) x->enter_combat(combat);
}

void hero_enter_combat(Hero* h, Combat* combat) {
    if (h) h->enter_combat(combat);
}

// Sets the bonus under one fixed label, so repeated calls replace it and do not add up. An extra
// of 0 or less removes the entry. Stats are not worked out again here; the caller follows with
// update_stats, as begin_round does.
void set_extra_monsters(engine::Node* m, int extra) {
    Monster* x = as_monster(m);
    if (!x) return;
    const QString label = QLatin1String(CombatRules::EXTRA_MONSTERS);
    if (extra > 0)
        x->av_mods[MonsterDuration::ROUND].set(label, extra);
    else
        x->av_mods[MonsterDuration::ROUND].erase(label);
}

void begin_round(engine::Node* m, int extra) {
    Monster* x = as_monster(m);
    if (!x) return;
    x->clear_round_mods();
    // The round works on a copy of the combat-long abilities, so one taken off the round's list is
    // back next round while the combat list stays whole.
    x->specials_of(MonsterDuration::ROUND) = x->specials_of(MonsterDuration::COMBAT);
    x->heroes.clear();
    // Comes after clear_round_mods because the bonus is itself a ROUND modifier, and before
    // update_stats so that the new stats include it.
    set_extra_monsters(x, extra);
    x->update_stats();
}

void update_stats(engine::Node* m) {
    if (Monster* x = as_monster(m)) x->update_stats();
}

engine::Node* round_special(engine::Node* m, const QString& name) {
    Monster* x = as_monster(m);
    if (!x) return nullptr;
    // The pointer is tested first because an icon may have been freed while its entry stays in the
    // list.
    for (const QPointer<engine::Node>& icon : x->specials_of(MonsterDuration::ROUND))
        if (icon && icon->get_name() == name) return icon;
    return nullptr;
}

void credit(engine::Node* m, const QList<Hero*>& heroes) {
    Monster* x = as_monster(m);
    if (!x) return;
    // A hero already credited is skipped, so crediting the same group twice in a round lists each
    // hero once.
    for (Hero* h : heroes)
        if (h && !x->heroes.contains(h)) x->heroes.append(h);
}

engine::Task<> monster_death(engine::Node* m) {
    Monster* x = as_monster(m);
    if (!x) return {};
    return x->monster_death(true);
}

engine::Task<> death_done(engine::Node* m) {
    // The guard ends the wait when the card is freed before is_dead is ever seen; a raw pointer
    // would dangle across the frames.
    const QPointer<engine::Node> guard(m);
    while (guard && !is_dead(guard)) co_await engine::next_frame();
}

engine::Task<> take_damage(engine::Node* m, int amt) {
    Monster* x = as_monster(m);
    if (!x) return {};
    return x->take_damage(amt);
}

engine::Task<> draw_card(core::Card* m, QPointF pos, QPointF scale) {
    // A monster has its own way of being dealt in; other cards are simply placed at the same
    // position and scale.
    if (Monster* x = as_monster(m)) return x->draw_card(pos, scale);
    if (!m) return {};
    return m->place_card(pos, scale);
}

engine::Task<> use_ability(engine::Node* icon, Hero* hero) {
    return call_step(icon, "use_ability", {node_arg(hero)});
}

engine::Task<> use_targeting(engine::Node* icon) {
    // The icon names its own targeting method in the "use_method" property, so abilities can
    // differ without a common base method.
    const QString method = icon ? icon->property("use_method").toString() : QString();
    return call_step(icon, method.toLatin1(), {});
}

engine::Task<> hero_attack(Hero* h, engine::Node* m) {
    if (!h) return {};
    return h->hero_attack(m);
}

}  // namespace heroes::foe
