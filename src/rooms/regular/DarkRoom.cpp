/*
 * Rewards each hero who uses a light with up to FINDS cards from the loot deck. Every accepted
 * drop runs its own use coroutine, and several may overlap. They share heroes_done, which bars a
 * second light, and busy_uses_, which keeps the left button hidden until the last of them ends and
 * either leaves the room or shows the button again.
 */
#include "rooms/regular/DarkRoom.h"

#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"

namespace rooms {

GLOAM_REGISTER_CLASS(DarkRoom, GLOAM_ROOM_FIELDS);
GLOAM_REGISTER_SCENE("Global/Rooms/DarkRoom", DarkRoom);

DarkRoom::DarkRoom() = default;

bool DarkRoom::is_done(const heroes::Hero* hero) const {
    for (const QPointer<heroes::Hero>& h : heroes_done)
        if (h == hero) return true;
    return false;
}

engine::Task<> DarkRoom::resolve_room() {
    start_visit();
    busy_uses_ = 0;
    if (engine::AudioPlayer* a = ambient_sound()) a->play();
    set_drop_target(true);
    right_button()->set_visible(false);
    co_return;
}

bool DarkRoom::on_Loot_use_target(engine::Node* loot) {
    auto* card = qobject_cast<core::Card*>(loot);
    if (!card || !takes_loot_now() || !use_list.contains(card->title)) return false;
    heroes::Hero* hero = active_hero();
    return hero && !is_done(hero);
}

void DarkRoom::use_Loot(engine::Node* loot) {
    use(qobject_cast<core::Card*>(loot));
}

engine::Task<> DarkRoom::use(core::Card* card) {
    if (!on_Loot_use_target(card)) co_return;
    const int v = visit();
    const QPointer<heroes::Hero> hero(active_hero());
    // Recorded at once, and no leaving while the light burns and the finds fly in: a leave in
    // between would lose the finds or let the same hero light a second one.
    heroes_done.append(hero);
    ++busy_uses_;
    left_button()->set_visible(false);
    // The wait depends on the light: 0.5 for a Torch, 1.0 for a Light Scroll.
    const double after = use_list.value(card->title).toDouble();
    const bool ok = co_await item_use(card, USE_POINTS, true, 0.0, after);
    if (ok && !visit_over(v) && hero) {
        for (int i = 0; i < FINDS; ++i) {
            core::Global* g = core::Global::of(this);
            auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
            core::Deck* deck = game ? game->loot_deck() : nullptr;
            auto* top = qobject_cast<core::Card*>(deck ? deck->top_card() : nullptr);
            // The deck is looked up anew on each pass, and an empty one ends the finds early with
            // no error.
            if (!top) break;
            engine::Log::print(hero->get_name() + QStringLiteral(" found ") + top->title);
            co_await loot_reward(hero.data());
            if (visit_over(v) || !hero) break;
        }
    }
    // An ended visit returns without counting down: resolve_room sets the count to 0 for the next
    // visit, and a late decrement would spoil it. A failed item use does pass through here, so the
    // button comes back.
    if (visit_over(v)) co_return;
    --busy_uses_;
    bool all = true;
    for (heroes::Hero* h : group_heroes())
        if (!is_done(h)) all = false;
    // With two lights burning, the first to end takes the count from 2 to 1 and stops here; the
    // second reaches 0 and goes on.
    if (busy_uses_ > 0) co_return;  // the last use to end decides
    if (all) {
        co_await _on_LeftButton_pressed();
    } else {
        left_button()->set_visible(true);
    }
}

}  // namespace rooms
