/*
 * Gives follower cards their passive bonuses and their one-time block of a damage token. The
 * bonuses are written as passive modifiers under the card's title, and Sellsword adds an attack
 * bonus to what the base class lends.
 */
#include "loot/Henchmen.h"

#include <QPointer>

#include "core/Global.h"
#include "engine/SceneRegistry.h"
#include "heroes/DamageToken.h"
#include "heroes/Hero.h"

namespace loot {

GLOAM_REGISTER_CLASS(Henchmen, "title", "type", "value");
GLOAM_REGISTER_CLASS(Sellsword, "title", "type", "value");
GLOAM_REGISTER_SCENE("Global/Loot/Henchmen", Henchmen);
GLOAM_REGISTER_SCENE("Global/Loot/Sellsword", Sellsword);

Henchmen::Henchmen() {
    type = QStringLiteral("Henchmen");
    add_to_group(QStringLiteral("Henchmen"));
}

bool Henchmen::use_on_Damage(engine::Node* node, bool check) {
    auto* token = qobject_cast<heroes::DamageTokenBase*>(node);
    // Only an attack can be blocked; the token itself refuses anything else.
    if (check) return true;
    // Spending the card runs other code that may delete the token, so it is tested again before
    // its damage is set to zero.
    const QPointer<heroes::DamageTokenBase> guard(token);
    use_Default();
    if (guard) guard->set_damage(0);
    return true;
}

void Henchmen::passive_use(engine::Node* node, engine::Node* holder) {
    Q_UNUSED(holder);
    auto* hero = qobject_cast<heroes::Hero*>(node);
    if (!hero) return;
    for (auto it = mins.cbegin(); it != mins.cend(); ++it)
        hero->set_mod(QStringLiteral("ability_mins"), int(heroes::HeroDuration::PASSIVE), title,
                      it.value().toInt(), it.key());
}

void Sellsword::passive_use(engine::Node* node, engine::Node* holder) {
    Henchmen::passive_use(node, holder);
    auto* hero = qobject_cast<heroes::Hero*>(node);
    if (!hero) return;
    // Only the attack bonus depends on this test; the minimums are already lent above. A card with
    // another title gives a hero titled Aristocrat +1 and other heroes nothing more.
    if (title != QLatin1String(COMMON_TITLE) && hero->title != QLatin1String(PATRON)) return;
    hero->set_mod(QStringLiteral("av_mods"), int(heroes::HeroDuration::PASSIVE), title, 1);
}

}  // namespace loot
