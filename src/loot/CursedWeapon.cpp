/*
 * Strengthens the living monsters that a fight holds at the moment it is entered, by the one curse
 * named on the card; a monster that joins later gets nothing from that call.
 */
#include "loot/CursedWeapon.h"

#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Combat.h"
#include "heroes/Monster.h"

namespace loot {

GLOAM_REGISTER_CLASS(CursedWeapon, "title", "type", "value", "curse");
GLOAM_REGISTER_SCENE("Global/Cursed/CursedWeapon", CursedWeapon);

CursedWeapon::CursedWeapon() {
    add_to_group(QStringLiteral("Cursed"));
}

void CursedWeapon::on_enter_combat(engine::Node* node) {
    auto* combat = qobject_cast<heroes::Combat*>(node);
    if (!combat) return;
    const int combat_slot = int(heroes::MonsterDuration::COMBAT);
    for (const QPointer<engine::Node>& n : combat->Monsters) {
        auto* m = qobject_cast<heroes::Monster*>(n.data());
        if (!m || m->is_dead) continue;
        if (curse == QLatin1String("health")) {
            // Current and maximum health rise together, so a wound stays as deep as it was: with 3
            // xp, 4 of 6 becomes 6 of 8; with 2 xp, 5 of 7.
            const int gain = m->xp >= TOUGH_XP ? 2 : 1;
            m->max_health += gain;
            m->health += gain;
            m->update_stats();
        } else if (curse == QLatin1String("damage")) {
            m->set_mod(QStringLiteral("dmg_mods"), combat_slot, title, 1);
        } else if (curse == QLatin1String("attack")) {
            m->set_mod(QStringLiteral("av_mods"), combat_slot, title, 1);
        } else {
            // The curse is the same for every monster, so one report is enough and the loop ends
            // here.
            engine::Log::error(QStringLiteral("%1: unknown curse \"%2\"").arg(title, curse));
            return;
        }
    }
}

}  // namespace loot
