/*
 * Hands the top card to one requester at a time. top_card_for queues an entry and sleeps on its
 * event; loot_drawn, or the requester's destruction, removes the entry and wakes the next. The
 * card is not taken off here, so a requester must move it before announcing, or the next would get
 * the same one.
 */
#include "core/LootDeck.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/SceneRegistry.h"

namespace core {

GLOAM_REGISTER_CLASS(LootDeck);
GLOAM_REGISTER_SCENE("Global/Decks/LootDeck", LootDeck);

LootDeck::LootDeck() = default;

std::vector<engine::Node*> LootDeck::request_queue() const {
    std::vector<engine::Node*> out;
    for (const Entry& e : queue_) out.push_back(e.requester.data());
    return out;
}

bool LootDeck::queued(const QObject* key) const {
    return std::any_of(queue_.begin(), queue_.end(), [key](const Entry& e) { return e.key == key; });
}

engine::Task<engine::Node*> LootDeck::top_card_for(engine::Node* requester) {
    if (!requester) co_return top_card();
    // Connected only while the requester has no entry yet, so two requests from one node do not
    // make each announcement count twice.
    if (!queued(requester)) {
        connect(requester, &QObject::destroyed, this, &LootDeck::on_requester_destroyed);
        if (requester->metaObject()->indexOfSignal("loot_drawn(engine::Node*)") >= 0)
            connect(requester, SIGNAL(loot_drawn(engine::Node*)), this, SLOT(loot_drawn(engine::Node*)),
                    Qt::UniqueConnection);
    }
    if (!queue_.empty())
        engine::Log::print(title_of(requester) + QStringLiteral(" waiting for ") +
                           title_of(queue_.back().requester.data()) + QStringLiteral("->loot_drawn"));
    Entry entry{requester, requester, engine::Event(this)};
    if (queue_.empty()) entry.turn.fire();
    queue_.push_back(entry);
    // A copy of the event, because the vector may move or erase its entries while this waits.
    engine::Event turn = entry.turn;
    QPointer<engine::Node> alive = requester;
    co_await turn;
    if (!alive) co_return nullptr;
    co_return top_card();
}

void LootDeck::pop_front_and_wake() {
    queue_.erase(queue_.begin());
    if (!queue_.empty()) queue_.front().turn.fire();
}

void LootDeck::loot_drawn(engine::Node* requester) {
    if (queue_.empty() || queue_.front().key != requester) {
        const QString front =
            queue_.empty() ? QStringLiteral("nobody") : title_of(queue_.front().requester.data());
        engine::Log::error(QStringLiteral("Error: expected signal from ") + front +
                           QStringLiteral(" but received signal from ") + title_of(requester));
        return;
    }
    pop_front_and_wake();
    // A requester with another request still queued stays connected, so that its next announcement
    // is heard.
    if (!queued(requester)) disconnect(requester, nullptr, this, nullptr);
}

// A requester freed before it announced would hold the queue for ever: its entries go, and when
// one of them was at the front the next request gets its turn.
void LootDeck::on_requester_destroyed(QObject* requester) {
    if (queue_.empty()) return;
    const bool was_front = queue_.front().key == requester;
    std::erase_if(queue_, [requester](const Entry& e) { return e.key == requester; });
    if (was_front && !queue_.empty()) queue_.front().turn.fire();
}

}  // namespace core
