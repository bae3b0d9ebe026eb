#pragma once
#include <QPointer>
#include <vector>

#include "core/Deck.h"
#include "engine/Task.h"

namespace core {

// The loot deck: monsters that die together queue for the top card and take it one after the
// other, in the order they asked. A requester announces through its signal
// `loot_drawn(engine::Node*)` (or by calling loot_drawn) once it has moved its card away.
class LootDeck : public Deck {
    Q_OBJECT

public:
    LootDeck();

    // Without a requester: the top card at once. With one: queues it, and completes with the top
    // card when every request queued before this one has been announced (null when empty, or when
    // the requester was freed meanwhile). Completes at once when nothing was ahead.
    engine::Task<engine::Node*> top_card_for(engine::Node* requester);

    // Requesters in queue order, one entry per request not yet announced.
    std::vector<engine::Node*> request_queue() const;

public slots:
    // The front requester has drawn its card: its entry goes and the next request gets its turn.
    // An out-of-turn announce is reported and changes nothing.
    void loot_drawn(engine::Node* requester);

private:
    struct Entry {
        const QObject* key;  // identity, still comparable while the requester is being destroyed
        QPointer<engine::Node> requester;
        engine::Event turn;  // latched: fired when this entry reaches the front
    };
    void on_requester_destroyed(QObject* requester);
    void pop_front_and_wake();
    bool queued(const QObject* key) const;

    std::vector<Entry> queue_;
};

}  // namespace core
