/*
 * Puts the group through an agility check, with a usable loot card as a way to pass without it.
 * The right button starts act, where check_loop calls on_result for the outcomes, paying
 * experience or dealing damage. A used card spares its user and then forces a pass.
 */
#include "rooms/regular/CaveIn.h"

#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"

namespace rooms {

GLOAM_REGISTER_CLASS(CaveIn, GLOAM_ROOM_FIELDS);
GLOAM_REGISTER_SCENE("Global/Rooms/CaveIn", CaveIn);

CaveIn::CaveIn() = default;

engine::Task<> CaveIn::resolve_room() {
    start_visit();
    if (engine::AudioPlayer* s = enter_sound()) s->play();
    if (engine::AudioPlayer* a = ambient_sound()) a->play();
    set_drop_target(true);
    // Left only through the act.
    left_button()->set_visible(false);
    right_button()->set_visible(true);
    mark_ability(QStringLiteral("agility"));
    co_return;
}

void CaveIn::_on_RightButton_pressed() {
    if (!begin_act()) return;
    act();
}

bool CaveIn::on_Loot_use_target(engine::Node* loot) {
    auto* card = qobject_cast<core::Card*>(loot);
    return card && takes_loot_now() && use_list.contains(card->title);
}

void CaveIn::use_Loot(engine::Node* loot) {
    use(qobject_cast<core::Card*>(loot));
}

// A null card fails the target test, so whatever use_Loot passes on is handled here. If the card's
// use fails or its user is gone, nobody is spared.
engine::Task<> CaveIn::use(core::Card* card) {
    if (!on_Loot_use_target(card)) co_return;
    const bool ok = co_await item_use(card, USE_POINTS, true, 0.0, USE_AFTER);
    if (!ok || !item_user) co_return;
    transmute.append(item_user);
    // The user is listed and spared before forced_pass runs, so the pass finds both already in
    // place.
    spare(item_user.data());
    forced_pass();
}

engine::Task<> CaveIn::act() {
    const int v = visit();
    const bool whole = co_await check_loop(QStringLiteral("agility"), &CaveIn::on_result);
    // A loop that was cut short, or a visit that ended meanwhile, leaves the room as it is.
    if (!whole || visit_over(v)) co_return;
    transmute.clear();
    co_await _on_LeftButton_pressed();
}

engine::Task<> CaveIn::on_result(Room* r, CheckOutcome out) {
    // The callback receives its room as a plain Room and needs CaveIn's own members.
    auto* self = static_cast<CaveIn*>(r);
    if (out.passed) {
        const bool given = co_await self->give_xp(out.hero, XP, true, ROOM_POINTS);
        // Logged only if the experience was really given and the hero still exists after the wait.
        if (given && out.hero)
            engine::Log::print(out.hero->get_name() + QStringLiteral(" gained 2 xp for passing ") +
                               self->title);
    } else {
        // The bit is off while the hero takes the damage and comes back after it.
        co_await self->room_damage(out.hero);
    }
}

}  // namespace rooms
