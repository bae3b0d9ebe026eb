/*
 * Digs one bag of gold out of the specialty deck for the first hero found with a mining tool. The
 * right button starts act, which searches the heroes in group order and their cards in inventory
 * order, and leaves the room whether or not a tool turned up. The flag claimed stops both loops.
 */
#include "rooms/regular/GoldDeposits.h"

#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"

namespace rooms {

GLOAM_REGISTER_CLASS(GoldDeposits, GLOAM_ROOM_FIELDS);
GLOAM_REGISTER_SCENE("Global/Rooms/GoldDeposits", GoldDeposits);

GoldDeposits::GoldDeposits() = default;

engine::Task<> GoldDeposits::resolve_room() {
    start_visit();
    // Only the ambient sound plays on entry; the enter sound is kept for the digging in act.
    if (engine::AudioPlayer* a = ambient_sound()) a->play();
    // Left only through the act.
    left_button()->set_visible(false);
    right_button()->set_visible(true);
    co_return;
}

void GoldDeposits::_on_RightButton_pressed() {
    if (!begin_act()) return;
    act();
}

engine::Task<> GoldDeposits::act() {
    const int v = visit();
    core::Global* g = core::Global::of(this);
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    core::Deck* deck = game ? game->specialty_deck() : nullptr;
    const bool has_bag = deck && deck->get_card(QLatin1String(BAG));
    // With no bag left in the deck the search counts as settled, so no tool is used and the room
    // is simply left.
    bool claimed = !has_bag;
    QList<QPointer<heroes::Hero>> members;
    for (heroes::Hero* h : group_heroes()) members.append(h);
    for (const QPointer<heroes::Hero>& hp : members) {
        if (claimed) break;
        if (!hp || !hp->inventory()) continue;
        // A copy of the inventory, since the waits and the reward below can change the hero's
        // children during the loop.
        QList<QPointer<core::Card>> cards;
        for (engine::Node* n : hp->inventory()->get_children())
            if (auto* c = qobject_cast<core::Card*>(n)) cards.append(c);
        for (const QPointer<core::Card>& card : cards) {
            if (claimed) break;
            if (!card) continue;
            double delay = MINE_DELAY;
            const QString tool = card->title;
            // The Horn of Blasting is in both lists: it waits 2.0, swaps the enter sound, then
            // digs with a delay of 0.5, 2.5 in all against 0.9 for a Pick Axe. The swap must come
            // before enter_sound is played below.
            if (use_list1.contains(tool)) {
                card->play_sound(QStringLiteral("UseSound"));
                co_await engine::wait(HORN_WAIT);
                if (visit_over(v)) co_return;
                set_enter_sound_name(QLatin1String(BLASTED_SOUND));
                delay = BLASTED_DELAY;
            }
            if (!use_list2.contains(tool)) continue;
            if (engine::AudioPlayer* s = enter_sound()) s->play();
            co_await engine::wait(delay);
            if (visit_over(v) || !hp) co_return;
            // GameScore::add_to_score splits Item Use names at " on " into the item and where it
            // was used, so this wording must stay in step with it.
            add_score(QStringLiteral("Item Use"), tool + QStringLiteral(" on ") + title, USE_POINTS);
            engine::Log::print(hp->get_name() + QStringLiteral(" mined a Bag of Gold"));
            claimed = true;
            co_await loot_reward(hp.data(), QLatin1String(BAG));
            if (visit_over(v)) co_return;
        }
    }
    co_await _on_LeftButton_pressed();
}

}  // namespace rooms
