/*
 * Puts the group through one strength check, with xp for a pass and room damage for a failure. The
 * right button starts act, which hands on_each to group_check for the outcome and then leaves the
 * room. A card from use_list can be used before the check or while its die is out; the transmute
 * flag carries the first case from use into act.
 */
#include "rooms/regular/CrushingWall.h"

#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Dice.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"

namespace rooms {

GLOAM_REGISTER_CLASS(CrushingWall, GLOAM_ROOM_FIELDS);
GLOAM_REGISTER_SCENE("Global/Rooms/CrushingWall", CrushingWall);

CrushingWall::CrushingWall() = default;

engine::Task<> CrushingWall::resolve_room() {
    start_visit();
    transmute = false;
    if (engine::AudioPlayer* s = enter_sound()) s->play();
    if (engine::AudioPlayer* a = ambient_sound()) a->play();
    set_drop_target(true);
    // Left only through the act.
    left_button()->set_visible(false);
    right_button()->set_visible(true);
    mark_ability(QStringLiteral("strength"));
    co_return;
}

void CrushingWall::_on_RightButton_pressed() {
    if (!begin_act()) return;
    act();
}

bool CrushingWall::on_Loot_use_target(engine::Node* loot) {
    auto* card = qobject_cast<core::Card*>(loot);
    return card && takes_loot_now() && use_list.contains(card->title);
}

void CrushingWall::use_Loot(engine::Node* loot) {
    use(qobject_cast<core::Card*>(loot));
}

engine::Task<> CrushingWall::use(core::Card* card) {
    if (!on_Loot_use_target(card)) co_return;
    const bool ok = co_await item_use(card, USE_POINTS, true, 0.0, USE_AFTER);
    if (!ok) co_return;
    // Set before the button call below, because act reads the flag as its first step to spare the
    // active hero.
    transmute = true;
    // The one check of the group may be out with any of its heroes.
    bool had_die = false;
    for (heroes::Hero* h : group_heroes()) {
        heroes::Dice* die = heroes::HeroChecks::pending_d10(*h);
        // A pending d10 that is not marked as an ability check is left as it is.
        if (!die || die->is_ability_check.isEmpty()) continue;
        had_die = true;
        die->die_roll = 1;
        die->update_num();
        die->_on_Accept_pressed();
    }
    // With no check die out, the card starts the act itself, and the flag set above does the
    // sparing.
    if (!had_die) _on_RightButton_pressed();
}

engine::Task<> CrushingWall::act() {
    const int v = visit();
    if (transmute) spare(active_hero());
    const CheckOutcome out = co_await group_check(QStringLiteral("strength"), &CrushingWall::on_each);
    if (!out.hero || visit_over(v)) co_return;
    transmute = false;
    co_await _on_LeftButton_pressed();
}

// Static, so the room arrives as r; the cast holds only while group_check is given this callback
// by a CrushingWall.
engine::Task<> CrushingWall::on_each(Room* r, CheckOutcome out) {
    auto* self = static_cast<CrushingWall*>(r);
    if (out.passed) {
        const bool given = co_await self->give_xp(out.hero, XP, true, ROOM_POINTS);
        // The hero is tested again because it may be gone after the wait in give_xp.
        if (given && out.hero)
            engine::Log::print(out.hero->get_name() + QStringLiteral(" gained 2 xp for passing ") +
                               self->title);
    } else {
        // Off for good: nothing more can be used against a wall that already fell.
        self->set_drop_target(false);
        co_await self->room_damage(out.hero);
    }
}

}  // namespace rooms
