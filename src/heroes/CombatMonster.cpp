#include "heroes/CombatMonster.h"

#include <QPointer>
#include <QSizeF>
#include <QVariant>

#include "core/Card.h"
#include "engine/Node.h"
#include "engine/Signals.h"
#include "heroes/Combat.h"
#include "heroes/Hero.h"

namespace heroes::foe {

namespace {

QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue<engine::Node*>(n);
}

// A step reached by name: the method's own task when it returns one. Otherwise an empty task,
// which a try_await passes at once.
engine::Task<> call_step(engine::Node* node, const QByteArray& method, const QVariantList& args) {
    if (!node || !node->has_method(method)) return {};
    const QVariant r = node->call(method, args);
    if (r.metaType() == QMetaType::fromType<engine::Task<>>()) return r.value<engine::Task<>>();
    return {};
}

}  // namespace

int health(const engine::Node* m) {
    return m ? m->property("health").toInt() : 0;
}
bool is_dying(const engine::Node* m) {
    return m && m->property("is_dying").toBool();
}
bool is_dead(const engine::Node* m) {
    return m && m->property("is_dead").toBool();
}
QString title(const engine::Node* m) {
    return m ? m->property("title").toString() : QString();
}
QString attack_anim(const engine::Node* m) {
    const QString a = m ? m->property("attack_anim").toString() : QString();
    return a.isEmpty() ? QStringLiteral("Impact") : a;
}
int attack_value(engine::Node* m) {
    return m ? m->call("get_attack_value").toInt() : 0;
}
int damage(engine::Node* m) {
    return m ? m->call("get_damage").toInt() : 0;
}

QSizeF card_size(const engine::Node* m) {
    auto* c = qobject_cast<const core::Card*>(m);
    if (!c) return QSizeF(600, 825);
    if (!c->get_size().isEmpty()) return c->get_size();
    if (!c->image_size.isEmpty()) return c->image_size;
    return QSizeF(600, 825);
}

void enter_combat(engine::Node* m, Combat* combat) {
    if (m && m->has_method("enter_combat")) m->call("enter_combat", {node_arg(combat)});
}

void hero_enter_combat(Hero* h, Combat* combat) {
    if (!h) return;
    if (h->has_method("enter_combat")) {
        h->call("enter_combat", {node_arg(combat)});
    } else {
        h->set_fighting(combat);
        h->clear_combat_mods();
    }
}

void begin_round(engine::Node* m, int extra) {
    if (m && m->has_method("begin_round")) m->call("begin_round", {extra});
}

void set_extra_monsters(engine::Node* m, int extra) {
    if (m && m->has_method("set_extra_monsters")) m->call("set_extra_monsters", {extra});
}

void update_stats(engine::Node* m) {
    if (m && m->has_method("update_stats")) m->call("update_stats");
}

engine::Node* round_special(engine::Node* m, const QString& name) {
    if (!m || !m->has_method("round_special")) return nullptr;
    return m->call("round_special", {name}).value<engine::Node*>();
}

void credit(engine::Node* m, const QList<Hero*>& heroes) {
    if (!m || !m->has_method("credit_hero")) return;
    for (Hero* h : heroes) m->call("credit_hero", {node_arg(h)});
}

engine::Task<> monster_death(engine::Node* m) {
    return call_step(m, "monster_death", {true});
}

engine::Task<> death_done(engine::Node* m) {
    const QPointer<engine::Node> guard(m);
    while (guard && !is_dead(guard)) co_await engine::next_frame();
}

engine::Task<> take_damage(engine::Node* m, int amt) {
    return call_step(m, "take_damage", {amt});
}

engine::Task<> draw_card(core::Card* m, QPointF pos, QPointF scale) {
    if (m && m->has_method("draw_card")) return call_step(m, "draw_card", {pos, scale});
    if (!m) return {};
    return m->place_card(pos, scale);
}

engine::Task<> use_ability(engine::Node* icon, Hero* hero) {
    return call_step(icon, "use_ability", {node_arg(hero)});
}

engine::Task<> use_targeting(engine::Node* icon) {
    const QString method = icon ? icon->property("use_method").toString() : QString();
    return call_step(icon, method.toLatin1(), {});
}

engine::Task<> hero_attack(Hero* h, engine::Node* m) {
    return call_step(h, "hero_attack", {node_arg(m)});
}

}  // namespace heroes::foe
