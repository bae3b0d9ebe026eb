/*
 * Gives armour cards their effects when used on a blow, when gained and when loot is shared. The
 * damage reduction sits in the base class and is inherited by the other two; one adds a single
 * stat bonus and a say in who receives the card, the other a price on arrival.
 */
#include "loot/Armor.h"

#include <QPointer>

#include "core/Global.h"
#include "engine/SceneRegistry.h"
#include "heroes/DamageToken.h"
#include "heroes/Hero.h"

namespace loot {

GLOAM_REGISTER_CLASS(Armor, "title", "type", "value", "armor_value");
GLOAM_REGISTER_CLASS(StatArmor, "title", "type", "value", "armor_value", "taken", "stat");
GLOAM_REGISTER_CLASS(CursedArmor, "title", "type", "value", "armor_value", "stat");
GLOAM_REGISTER_SCENE("Global/Loot/Armor", Armor);
GLOAM_REGISTER_SCENE("Global/Loot/StatArmor", StatArmor);
GLOAM_REGISTER_SCENE("Global/Cursed/CursedArmor", CursedArmor);

Armor::Armor() {
    type = QStringLiteral("Armor");
    add_to_group(QStringLiteral("Armor"));
}

bool Armor::use_on_Damage(engine::Node* node, bool check) {
    auto* token = qobject_cast<heroes::DamageTokenBase*>(node);
    if (check) return true;
    // The card is spent before the damage is changed, and the token may be gone by then, hence the
    // guard. A blow of 5 against an armour value of 2 becomes 3.
    const QPointer<heroes::DamageTokenBase> guard(token);
    use_Default(true, USE_SFX_DELAY, 0.0);
    if (guard) guard->set_damage(guard->get_amount() - armor_value);
    return true;
}

void StatArmor::_ready() {
    Armor::_ready();
    // A bonus given before a save stays given.
    if (taken) add_to_group(QStringLiteral("Save"));
}

engine::Task<> StatArmor::on_add_to_inventory(engine::Node* node) {
    auto* hero = qobject_cast<heroes::Hero*>(node);
    if (taken || !hero || stat.isEmpty()) co_return;
    // Marked before the wait, so a second call during it gives no second bonus.
    taken = true;
    add_to_group(QStringLiteral("Save"));
    co_await hero->modify_stat(stat, 1);
}

int StatArmor::on_divide_loot(const QList<engine::Node*>& heroes, int h) {
    auto value = [this](engine::Node* n) { return n ? n->property(stat.toLatin1()).toInt() : 0; };
    auto primary = [](engine::Node* n) {
        const QStringList order = n ? n->property("ability_order").toStringList() : QStringList();
        return order.value(0);
    };
    if (h < 0 || h >= heroes.size()) return h;
    // The comparison is strict, so a tie keeps the current pick, which starts as h. With "lower",
    // h = 0 and values 3, 2, 2, the pick moves to 1 and stays there.
    int pick = h;
    for (int i = 0; i < heroes.size(); ++i) {
        engine::Node* c = heroes.at(i);
        engine::Node* best = heroes.at(pick);
        const bool better = divide_by == QLatin1String("lower")
                                ? value(c) < value(best)
                                : primary(c) == stat && value(c) > value(best);
        if (better) pick = i;
    }
    return pick;
}

engine::Task<> CursedArmor::on_add_to_inventory(engine::Node* node) {
    auto* hero = qobject_cast<heroes::Hero*>(node);
    if (!hero) co_return;
    // At level 3, a hero with 5 xp is charged 3, and so is one with exactly 3; with 2 xp the
    // experience is left alone and a point of stat is taken instead.
    const int level = hero->dungeon_level();
    // Not waited for: the curse bites as the card arrives.
    if (hero->xp >= level)
        hero->modify_stat(QStringLiteral("xp"), -level, QStringLiteral("Impact"), false);
    else if (!stat.isEmpty())
        hero->modify_stat(stat, -1);
}

}  // namespace loot
