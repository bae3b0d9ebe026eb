/*
 * Offers each hero the top loot card and charges a die roll for taking it. offer deals the cards
 * one hero at a time into Loots, keyed by hero number, and _update_active_hero shows only the
 * active hero's card. The three use_Loot_on methods all go through take, which checks ownership
 * and starts pay. The last hero to finish paying either leaves the room or brings the left button
 * back, and leaving discards the cards nobody took.
 */
#include "rooms/regular/DealWithTheDevil.h"

#include <algorithm>

#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "loot/Loot.h"

namespace rooms {

GLOAM_REGISTER_CLASS(DealWithTheDevil, GLOAM_ROOM_FIELDS);
GLOAM_REGISTER_SCENE("Global/Rooms/DealWithTheDevil", DealWithTheDevil);

DealWithTheDevil::DealWithTheDevil() {
    add_to_group(QStringLiteral("update_active_hero"));
}

engine::Task<> DealWithTheDevil::resolve_room() {
    const int v = start_visit();
    co_await offer(v);
}

engine::Task<> DealWithTheDevil::offer(int v) {
    is_busy = true;
    if (engine::AudioPlayer* s = enter_sound()) s->play();
    if (engine::AudioPlayer* a = ambient_sound()) a->play();
    left_button()->set_visible(true);
    const QPointer<heroes::Hero> first(active_hero());
    // Guarded pointers are copied first, because the loop waits between heroes and a hero may be
    // gone by its turn.
    QList<QPointer<heroes::Hero>> members;
    for (heroes::Hero* h : group_heroes()) members.append(h);
    for (const QPointer<heroes::Hero>& hp : members) {
        if (!hp) continue;
        make_active(hp.data());
        co_await engine::next_frame();
        if (visit_over(v)) co_return;
        core::Global* g = core::Global::of(this);
        auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
        core::Deck* deck = game ? game->loot_deck() : nullptr;
        auto* card = qobject_cast<core::Card*>(deck ? deck->top_card() : nullptr);
        if (!card || !hp) continue;  // an empty deck offers this hero nothing
        Loots.insert(hp->num, card);
        // Dividing by the room's own scale keeps the offered size the same on screen: at a room
        // scale of 0.5, s is twice OFFERED_SCALE. The floor of 1e-6 prevents a division by zero.
        const double s = OFFERED_SCALE / std::max(get_scale().x(), 1e-6);
        // Half the scaled card is taken off, so that the card's middle, not its corner, lies on
        // OFFER_CENTRE.
        const QPointF pos = OFFER_CENTRE - QPointF(loot::Loot::CARD_WIDTH, loot::Loot::CARD_HEIGHT) * s / 2.0;
        card->set_visible(true);
        co_await offer_card(card, pos);
        if (visit_over(v)) co_return;
        // Set again after every card, so the room stays busy until the last offer whatever
        // offer_card left in the flag.
        is_busy = true;
        // The active hero may have changed during the wait; a card whose hero is no longer active
        // is hidden.
        if (card && hp) card->set_visible(hp->is_active_hero());
    }
    is_busy = false;
    _on_Card_busy_done();
    if (first) make_active(first.data());
    co_await engine::next_frame();
    if (visit_over(v)) co_return;
    _update_active_hero(first ? first->num : 0);
}

void DealWithTheDevil::_update_active_hero(int h) {
    for (auto it = Loots.cbegin(); it != Loots.cend(); ++it)
        if (it.value()) it.value()->set_visible(it.key() == h);
}

// Matches the card against this hero's own entry, so one hero cannot take another's offer. Once
// pay has removed the entry, the same card is refused.
bool DealWithTheDevil::offered_to(const engine::Node* loot, const heroes::Hero* hero) const {
    if (!loot || !hero) return false;
    const auto it = Loots.constFind(hero->num);
    return it != Loots.cend() && it.value() == loot;
}

// With check set it only answers whether the drop is allowed. Otherwise it starts the payment and
// returns true without waiting for the die.
bool DealWithTheDevil::take(engine::Node* loot, heroes::Hero* hero, bool check) {
    if (is_leaving() || !offered_to(loot, hero)) return false;
    if (!check) pay(hero);
    return true;
}

bool DealWithTheDevil::use_Loot_on_HeroTab(engine::Node* loot, engine::Node* tab, bool check) {
    core::Global* g = core::Global::of(this);
    if (!g || !tab) return false;
    // The tab's number serves as an index into Heroes; one outside the list yields a null hero,
    // which take refuses.
    const int n = tab->property("num").toInt();
    auto* hero =
        n >= 0 && n < g->Heroes.size() ? qobject_cast<heroes::Hero*>(g->Heroes.at(n).data()) : nullptr;
    return take(loot, hero, check);
}

bool DealWithTheDevil::use_Loot_on_HeroSlot(engine::Node* loot, engine::Node* /*slot*/, bool check) {
    return take(loot, active_hero(), check);
}

bool DealWithTheDevil::use_Loot_on_Inventory(engine::Node* loot, engine::Node* /*bar*/, bool check) {
    return take(loot, active_hero(), check);
}

// The hero must not be null on entry; take has made sure of that through offered_to.
engine::Task<> DealWithTheDevil::pay(QPointer<heroes::Hero> hero) {
    const int v = visit();
    left_button()->set_visible(false);
    // Removed before the first wait, so a second drop of the same card cannot be charged twice.
    Loots.remove(hero->num);
    taking_loot.append(hero);
    auto roll = std::make_shared<QVariantList>();
    co_await heroes::HeroChecks::roll_d6(*hero, roll);
    if (visit_over(v) || !hero) co_return;
    // The last roll in the list counts, and an empty list is read as 1, which costs nothing.
    const int face = roll->isEmpty() ? 1 : std::clamp(roll->back().toInt(), 1, 6);
    const int cost = face - 1;
    // Reckoned before paying: what the experience cannot cover is paid in health.
    const int shortfall = std::max(cost - hero->xp, 0);
    hero->modify_stat(QStringLiteral("xp"), -std::min(cost, hero->xp));
    if (shortfall > 0) {
        co_await hero->take_damage(shortfall, false, QStringLiteral("Impact"), false);
        if (visit_over(v)) co_return;
    }
    taking_loot.removeAll(hero);
    // Heroes that vanished while paying leave null entries, which would otherwise keep the list
    // from ever emptying.
    taking_loot.removeAll(nullptr);
    // The last payer decides: leaving while another hero's die is out would drop its price.
    if (!taking_loot.isEmpty()) co_return;
    if (Loots.isEmpty()) {
        co_await Room::_on_LeftButton_pressed();
    } else {
        left_button()->set_visible(true);
    }
}

engine::Task<> DealWithTheDevil::_on_LeftButton_pressed() {
    // Discards only on the first leave; a repeated press goes straight to the base class.
    if (!is_leaving()) {
        for (const QPointer<core::Card>& c : Loots)
            if (c) c->discard();
        Loots.clear();
    }
    co_await Room::_on_LeftButton_pressed();
}

}  // namespace rooms
