/*
 * Lets heroes use torches before the act, then goes through the group, rewarding those spared and
 * dealing room damage to the others. The torch list links the two stages: use_Loot fills it and
 * act reads it. The act starts on the right button, or by itself once the whole group has used
 * torches.
 */
#include "rooms/regular/BatSwarm.h"

#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"

namespace rooms {

GLOAM_REGISTER_CLASS(BatSwarm, GLOAM_ROOM_FIELDS);
GLOAM_REGISTER_SCENE("Global/Rooms/BatSwarm", BatSwarm);

BatSwarm::BatSwarm() = default;

bool BatSwarm::used_torch(const heroes::Hero* hero) const {
    for (const QPointer<heroes::Hero>& h : torch)
        if (h == hero) return true;
    return false;
}

engine::Task<> BatSwarm::resolve_room() {
    start_visit();
    if (engine::AudioPlayer* s = enter_sound()) {
        s->set_loop(false);
        s->play();
    }
    if (engine::AudioPlayer* a = ambient_sound()) a->play();
    set_drop_target(true);
    // Left only through the act.
    left_button()->set_visible(false);
    right_button()->set_visible(true);
    co_return;
}

void BatSwarm::_on_RightButton_pressed() {
    if (!begin_act()) return;
    act();
}

// Accepts one torch per hero and only before the act has started. The test uses the active hero,
// so another torch needs another hero to be active.
bool BatSwarm::on_Loot_use_target(engine::Node* loot) {
    auto* card = qobject_cast<core::Card*>(loot);
    if (!card || !takes_loot_now() || act_started() || !use_list.contains(card->title)) return false;
    heroes::Hero* hero = active_hero();
    return hero && !used_torch(hero);
}

void BatSwarm::use_Loot(engine::Node* loot) {
    if (!on_Loot_use_target(loot)) return;
    auto* card = qobject_cast<core::Card*>(loot);
    heroes::Hero* hero = active_hero();
    // The torch burns away with its sound while the room goes on.
    item_use(card, USE_POINTS);
    // Added before the loop below, which would otherwise find this hero still without a torch. The
    // experience itself is paid later, in act.
    torch.append(hero);
    engine::Log::print(hero->get_name() +
                       QStringLiteral(" used a Torch to fend off a swarm of bats and gained 3 xp"));
    // In a group of three, two torches leave the room waiting; the third starts the act.
    for (heroes::Hero* h : group_heroes())
        if (!used_torch(h)) return;
    _on_RightButton_pressed();
}

engine::Task<> BatSwarm::act() {
    const int v = visit();
    set_drop_target(false);
    const QPointer<heroes::Hero> first(active_hero());
    QList<QPointer<heroes::Hero>> members;
    for (heroes::Hero* h : group_heroes()) members.append(h);
    for (const QPointer<heroes::Hero>& hp : members) {
        co_await engine::next_frame();
        if (visit_over(v)) co_return;
        if (!hp) continue;
        make_active(hp.data());
        // An excused hero is treated like a torch bearer: room points and experience, no damage.
        if (used_torch(hp.data()) || is_excused(hp.data())) {
            score_room(ROOM_POINTS);
            co_await give_xp(hp.data(), XP, false);
        } else {
            co_await room_damage(hp.data());
        }
        if (visit_over(v)) co_return;
    }
    co_await engine::next_frame();
    if (visit_over(v)) co_return;
    // The loop made one hero after another active, so the hero who was active at the start is
    // restored before leaving.
    if (first) make_active(first.data());
    co_await _on_LeftButton_pressed();
}

}  // namespace rooms
