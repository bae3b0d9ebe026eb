/*
 * Orders cards by turning each one into a text key and comparing the keys, so every part of a key
 * has to sort correctly as text. One entry point rearranges a whole deck; another finds the place
 * for a single card in a deck that is already in that order. Nothing is kept between calls.
 */
#include "core/CardSorter.h"

#include <algorithm>
#include <vector>

#include "engine/Node.h"

namespace core {
namespace {

QString prop(const engine::Node* n, const char* name) {
    return n ? n->property(name).toString() : QString();
}

// Zero padding makes text order match number order: 50 becomes "0050" and sorts before "0100",
// while a bare "50" would come after "100". Longer numbers are not cut, so values must stay within
// 0 to 9999. The node must not be null here, unlike in prop.
QString number(const engine::Node* n, const char* name) {
    const QVariant v = n->property(name);
    return QString::number(v.isValid() ? v.toLongLong() : 0).rightJustified(CardSorter::NUMBER_WIDTH, QLatin1Char('0'));
}

// The picture path of a child ("CardBack", "Image") that shows a texture.
QString texture_of(const engine::Node* card, const QString& child) {
    const engine::Node* c = card->get_node_or_null(child);
    if (!c) return {};
    for (const char* name : {"texture", "texture_path"}) {
        const QString t = prop(c, name);
        if (!t.isEmpty()) return t;
    }
    return {};
}

}  // namespace

bool CardSorter::is_sort_type(const QString& type) {
    return type == QLatin1String("Loot") || type == QLatin1String("Monster") || type == QLatin1String("Room");
}

QString CardSorter::type_order(const QString& loot_type) {
    // The position must stay a single digit, since "10" would sort before "2" as text.
    static const QStringList order{"Treasure", "Weapon", "Scroll", "Equipment", "Armor", "Potion", "Henchmen"};
    const int i = order.indexOf(loot_type);
    return i < 0 ? QString() : QString::number(i);
}

QString CardSorter::get_subtype(const engine::Node* card) {
    QString s;
    const char* groups[] = {"strength", "agility", "intellect"};
    for (int i = 0; i < 3; ++i)
        if (card->is_in_group(QLatin1String(groups[i]))) s += QString::number(i);
    if (card->is_in_group(QStringLiteral("Armor"))) s += number(card, "armor_value");
    return s;
}

QString CardSorter::sort_key(const engine::Node* card, const QString& type) {
    if (!card) return {};
    // A strength Weapon titled Axe with value 50 gets "1" + "0" + "Axe" + "0050", so kind
    // outweighs ability, then title, then value.
    if (type == QLatin1String("Loot"))
        return type_order(prop(card, "type")) + get_subtype(card) + prop(card, "title") + number(card, "value");
    if (type == QLatin1String("Monster")) return texture_of(card, QStringLiteral("CardBack")) + prop(card, "title");
    if (type == QLatin1String("Room"))
        return prop(card, "type") + prop(card, "title") + texture_of(card, QStringLiteral("Image"));
    return {};
}

void CardSorter::sort_cards(engine::Node* deck, const QString& type) {
    if (!deck || !is_sort_type(type)) return;
    std::vector<std::pair<QString, engine::Node*>> keyed;
    for (engine::Node* c : deck->get_children()) keyed.emplace_back(sort_key(c, type), c);
    // The stable sort keeps cards with equal keys in their present order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Going from index 0 upward leaves the places already filled untouched, as each later card is
    // still at or above its target index.
    for (size_t i = 0; i < keyed.size(); ++i) deck->move_child(keyed[i].second, int(i));
}

std::optional<int> CardSorter::get_sorted_index(const engine::Node* deck, const engine::Node* card,
                                                const QString& type) {
    if (!deck || !is_sort_type(type)) return std::nullopt;
    const QString key = sort_key(card, type);
    const auto& kids = deck->get_children();
    // The strict comparison places the card after children with an equal key. The result is only
    // meaningful when the children are already sorted by the same type.
    for (size_t i = 0; i < kids.size(); ++i)
        if (key < sort_key(kids[i], type)) return int(i);
    return int(kids.size());
}

int CardSorter::get_occurences(const engine::Node* node, const QString& title) {
    if (!node) return 0;
    return int(std::count_if(node->get_children().begin(), node->get_children().end(),
                             [&](const engine::Node* c) { return prop(c, "title") == title; }));
}

}  // namespace core
