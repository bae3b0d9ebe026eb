#pragma once
#include <QString>
#include <optional>

namespace engine {
class Node;
}

namespace core {

// Sort keys of the card kinds, compared as text: "Loot" (kind, ability groups and armour, title,
// value), "Monster" (card back art, title) and "Room" (colour, title, art). Cards are read through
// their properties (title, type, value, armor_value) and groups, so any card class sorts.
class CardSorter {
public:
    // Digits wide enough for every value and armour value the cards carry.
    static constexpr int NUMBER_WIDTH = 4;

    static bool is_sort_type(const QString& type);
    // Empty for a key name that is not one of the three.
    static QString sort_key(const engine::Node* card, const QString& type);
    // The digits of the card's ability groups (strength 0, agility 1, intellect 2), then, for
    // armour, its armour value.
    static QString get_subtype(const engine::Node* card);
    static QString type_order(const QString& loot_type);

    // Sorts the deck's children so that the smallest key is the bottom card (child 0).
    static void sort_cards(engine::Node* deck, const QString& type = QStringLiteral("Loot"));
    // Index of the first child the card sorts before; the child count when none. None for an
    // unknown key name.
    static std::optional<int> get_sorted_index(const engine::Node* deck, const engine::Node* card,
                                               const QString& type = QStringLiteral("Loot"));
    // How many children have this title.
    static int get_occurences(const engine::Node* node, const QString& title);
};

}  // namespace core
