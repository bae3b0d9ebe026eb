#pragma once
#include <QString>

#include "engine/Node.h"

namespace core {

// An ordered pile of cards: its children, bottom first; the top card is the last child. Cards are
// never made or destroyed during a run, only moved between decks, hands, rooms and the discard.
class Deck : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(bool enable_shuffle MEMBER enable_shuffle)

public:
    Deck();

    // A uniformly random order from the run's generator (nothing when enable_shuffle is off).
    Q_INVOKABLE void shuffle();
    // The top card, left in the deck (the caller moves it away); null when empty.
    Q_INVOKABLE engine::Node* top_card() const;
    // Moves the top card under `target` (at its end) and returns it; null when empty or no target.
    engine::Node* draw_to(engine::Node* target);

    // The first card from the bottom whose node name is `my_name`, or `my_name` followed only by
    // digits (a numbered copy); null when none. A looser match took the wrong card for names that
    // share their letters ("Gold" inside "BagOfGold").
    Q_INVOKABLE engine::Node* get_card(const QString& my_name) const;
    Q_INVOKABLE bool has_card(const QString& my_name) const { return get_card(my_name) != nullptr; }
    // The first card from the bottom whose `title` is exactly `title`; null when none.
    Q_INVOKABLE engine::Node* get_card_by_title(const QString& title) const;
    Q_INVOKABLE int get_occurences(const QString& title) const;

    static QString title_of(const engine::Node* card);

    bool enable_shuffle = true;
};

}  // namespace core
