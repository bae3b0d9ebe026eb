/*
 * Keeps a pile of cards as child nodes, so child order is the pile's order and drawing a card is a
 * reparent. Lookups scan from the bottom, by node name or by title.
 */
#include "core/Deck.h"

#include <vector>

#include "engine/Random.h"
#include "engine/SceneRegistry.h"

namespace core {

GLOAM_REGISTER_CLASS(Deck, "enable_shuffle");
GLOAM_REGISTER_SCENE("Global/Deck", Deck);

Deck::Deck() = default;

void Deck::shuffle() {
    if (!enable_shuffle) return;
    // The loop below reorders the children, so it walks this shuffled copy instead of the live
    // list.
    std::vector<engine::Node*> cards = get_children();
    engine::Random::rules().shuffle(cards);
    // Each card in shuffled order goes to the end: the first ends at the bottom, the last on top.
    for (engine::Node* card : cards) move_child(card, get_child_count() - 1);
}

engine::Node* Deck::top_card() const {
    return get_child_count() ? get_child(get_child_count() - 1) : nullptr;
}

engine::Node* Deck::draw_to(engine::Node* target) {
    engine::Node* card = top_card();
    // Both checks come before the move, so a failed draw leaves the deck unchanged.
    if (!card || !target) return nullptr;
    card->reparent(target);
    return card;
}

static bool is_copy_name(const QString& node_name, const QString& my_name) {
    // "Gold" accepts "Gold" and "Gold2" but not "GoldBar". An empty name is refused because every
    // node name starts with it.
    if (my_name.isEmpty() || !node_name.startsWith(my_name)) return false;
    for (qsizetype i = my_name.size(); i < node_name.size(); ++i)
        if (!node_name[i].isDigit()) return false;
    return true;
}

engine::Node* Deck::get_card(const QString& my_name) const {
    for (engine::Node* card : get_children())
        if (is_copy_name(card->get_name(), my_name)) return card;
    return nullptr;
}

QString Deck::title_of(const engine::Node* card) {
    if (!card) return {};
    const QVariant t = card->property("title");
    // Only a card without a title property falls back to its node name; a title that is present
    // but empty stays empty.
    return t.isValid() ? t.toString() : card->get_name();
}

engine::Node* Deck::get_card_by_title(const QString& title) const {
    for (engine::Node* card : get_children())
        if (title_of(card) == title) return card;
    return nullptr;
}

int Deck::get_occurences(const QString& title) const {
    int n = 0;
    for (engine::Node* card : get_children())
        if (title_of(card) == title) ++n;
    return n;
}

}  // namespace core
