// Names this code relies on, all read loosely (a missing one gives the default):
//   global object "/root/Global": difficulty, dungeon_level, campaign (int), dieError (double),
//     initialized, ALL_HINTS_OFF, DEBUG (bool), Heroes (QVariantList of hero nodes)
//   profile "/root/Global/PlayerData" (scoring::PlayerData)
//   hero: node name = hero id; vitality and the ability properties (int); ability_order
//     (QStringList or list); get_weapon_damage() (int), else dmg; child "Inventory" holding the
//     loot cards
//   card: title (QString); groups "Skill", "Henchmen", "Treasure"
#include "scoring/Run.h"

#include <QStringList>

#include "engine/Node.h"
#include "scoring/PlayerData.h"

namespace scoring {

namespace {

QVariant global_property(const engine::Node* from, const char* name) {
    const engine::Node* g = Run::global(from);
    return g ? g->property(name) : QVariant();
}

}  // namespace

engine::Node* Run::global(const engine::Node* from) {
    if (!from || !from->is_inside_tree()) return nullptr;
    return from->get_node_or_null(QStringLiteral("/root/Global"));
}

PlayerData* Run::profile(const engine::Node* from) {
    engine::Node* g = global(from);
    return g ? qobject_cast<PlayerData*>(g->get_node_or_null(QStringLiteral("PlayerData"))) : nullptr;
}

int Run::global_int(const engine::Node* from, const char* name, int fallback) {
    bool ok = false;
    const int v = global_property(from, name).toInt(&ok);
    return ok ? v : fallback;
}

double Run::global_double(const engine::Node* from, const char* name, double fallback) {
    bool ok = false;
    const double v = global_property(from, name).toDouble(&ok);
    return ok ? v : fallback;
}

bool Run::global_bool(const engine::Node* from, const char* name, bool fallback) {
    const QVariant v = global_property(from, name);
    return v.isValid() ? v.toBool() : fallback;
}

QList<engine::Node*> Run::heroes(const engine::Node* from) {
    QList<engine::Node*> out;
    for (const QVariant& item : global_property(from, "Heroes").toList()) {
        if (auto* hero = qobject_cast<engine::Node*>(qvariant_cast<QObject*>(item))) out.append(hero);
    }
    return out;
}

QList<engine::Node*> Run::inventory(const engine::Node* hero) {
    QList<engine::Node*> out;
    const engine::Node* inv = hero ? hero->get_node_or_null(QStringLiteral("Inventory")) : nullptr;
    if (!inv) return out;
    for (engine::Node* card : inv->get_children()) {
        if (!card->is_in_group(QStringLiteral("Skill"))) out.append(card);
    }
    return out;
}

QString Run::title(const engine::Node* card) {
    return card ? card->property("title").toString() : QString();
}

int Run::int_property(const engine::Node* node, const char* name, int fallback) {
    if (!node) return fallback;
    bool ok = false;
    const int v = node->property(name).toInt(&ok);
    return ok ? v : fallback;
}

QStringList Run::ability_order(const engine::Node* hero) {
    return hero ? hero->property("ability_order").toStringList() : QStringList();
}

int Run::weapon_damage(engine::Node* hero) {
    if (!hero) return 0;
    if (hero->has_method("get_weapon_damage")) {
        bool ok = false;
        const int v = hero->call("get_weapon_damage").toInt(&ok);
        if (ok) return v;
    }
    return int_property(hero, "dmg", 0);
}

}  // namespace scoring
