/*
 * Trades one loot card per hero for experience. on_Loot_use_target judges a drop, and use_Loot
 * starts use, which records the hero, runs the item, pays the xp and leaves the room once
 * heroes_done is as long as the group. The exit button on the right stays hidden, since a dropped
 * card is what starts the training.
 */
#include "rooms/regular/CombatTraining.h"

#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"

namespace rooms {

GLOAM_REGISTER_CLASS(CombatTraining, GLOAM_ROOM_FIELDS);
GLOAM_REGISTER_SCENE("Global/Rooms/CombatTraining", CombatTraining);

CombatTraining::CombatTraining() = default;

bool CombatTraining::is_done(const heroes::Hero* hero) const {
    for (const QPointer<heroes::Hero>& h : heroes_done)
        if (h == hero) return true;
    return false;
}

engine::Task<> CombatTraining::resolve_room() {
    start_visit();
    if (engine::AudioPlayer* a = ambient_sound()) a->play();
    set_drop_target(true);
    right_button()->set_visible(false);
    co_return;
}

bool CombatTraining::on_Loot_use_target(engine::Node* loot) {
    auto* card = qobject_cast<core::Card*>(loot);
    if (!card || !takes_loot_now() || !card->is_in_group(QStringLiteral("Loot")) ||
        card->is_in_group(QStringLiteral("Skill")))
        return false;
    heroes::Hero* hero = active_hero();
    return hero && !is_done(hero);
}

void CombatTraining::use_Loot(engine::Node* loot) {
    use(qobject_cast<core::Card*>(loot));
}

engine::Task<> CombatTraining::use(core::Card* card) {
    // Tested again because use_Loot does no test of its own; a null card is turned away here too.
    if (!on_Loot_use_target(card)) co_return;
    const int v = visit();
    const QPointer<heroes::Hero> hero(active_hero());
    // Recorded before any wait: the same hero cannot train twice.
    heroes_done.append(hero);
    const bool ok = co_await item_use(card, 0, false);
    // The wait may outlast the visit or the hero, so both are checked before any xp is paid.
    if (!ok || visit_over(v) || !hero) co_return;
    if (engine::AudioPlayer* s = enter_sound()) s->play();
    // The lowest ability sets the pay: a hero whose lowest is 3 gains 3 xp.
    const int gain = hero->get_lowest_ability();
    hero->modify_stat(QStringLiteral("xp"), gain);
    engine::Log::print(hero->get_name() + QStringLiteral(" gained ") + QString::number(gain) +
                       QStringLiteral(" xp from combat training"));
    if (heroes_done.size() >= group_heroes().size()) co_await _on_LeftButton_pressed();
}

}  // namespace rooms
