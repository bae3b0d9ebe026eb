/*
 * Checks the order CardSorter gives to loot, rooms and monsters, the index it finds for a card
 * that is not yet in the deck, and its count of equal titles. Each test fills a deck with fake
 * cards, calls the static sorter and reads the result back from the order of the deck's children.
 */
#include <gtest/gtest.h>

#include "core/CardSorter.h"
#include "support/World.h"

using core::CardSorter;
using engine::Node;
using testing_support::World;

namespace {

// The sorter does not know this class and can reach the values only by property name and group, so
// the names must stay those of real cards.
class FakeCard : public Node {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(int value MEMBER value)
    Q_PROPERTY(int armor_value MEMBER armor_value)
    Q_PROPERTY(QString texture MEMBER texture)
public:
    QString title, type, texture;
    int value = 0, armor_value = 0;
};

class Sorting : public World {
protected:
    FakeCard* card(Node* deck, const QString& title, const QString& type, int value = 0,
                   QStringList groups = {}, int armor = 0) {
        auto* c = add<FakeCard>(deck, title);
        c->title = title;
        c->type = type;
        c->value = value;
        c->armor_value = armor;
        for (const QString& g : groups) c->add_to_group(g);
        return c;
    }
    static QStringList titles(Node* deck) {
        QStringList out;
        // The value is joined to the title to tell cards with the same title apart, as with Gold5
        // and Gold10.
        for (Node* c : deck->get_children()) out << c->property("title").toString() + c->property("value").toString();
        return out;
    }
};

TEST_F(Sorting, LootByKindAbilityArmourTitleAndValue) {
    auto* deck = add<Node>(root(), "Deck");
    card(deck, "Potion of Health", "Potion", 5);
    card(deck, "Plate", "Armor", 10, {"Armor"}, 10);
    card(deck, "Sword", "Weapon", 10, {"strength"});
    card(deck, "Bow", "Weapon", 10, {"agility"});
    card(deck, "Leather", "Armor", 5, {"Armor"}, 2);
    card(deck, "Gold", "Treasure", 10);
    card(deck, "Gold", "Treasure", 5);
    card(deck, "Ring", "Treasure", 100);
    CardSorter::sort_cards(deck);
    // Treasures first; strength weapons before agility ones; armour 2 before 10; "05" before "10".
    EXPECT_EQ(titles(deck), (QStringList{"Gold5", "Gold10", "Ring100", "Sword10", "Bow10", "Leather5", "Plate10",
                                         "Potion of Health5"}));
    // Index 6 is Plate with armour 10. Padding to four digits makes text order agree with number
    // order: 0002 comes before 0010, while a bare 10 would come before 2.
    EXPECT_EQ(CardSorter::get_subtype(deck->get_child(6)), "0010");
}

TEST_F(Sorting, SortedIndexAndUnknownKeys) {
    auto* deck = add<Node>(root(), "Deck");
    card(deck, "Axe", "Weapon", 5, {"strength"});
    card(deck, "Mace", "Weapon", 5, {"strength"});
    auto* loose = new FakeCard;
    loose->title = "Club";
    loose->type = "Weapon";
    loose->add_to_group("strength");
    // Club belongs between Axe at 0 and Mace at 1, so it would be inserted at 1.
    EXPECT_EQ(CardSorter::get_sorted_index(deck, loose), 1);
    loose->title = "Zweihander";
    EXPECT_EQ(CardSorter::get_sorted_index(deck, loose), 2);  // after every card: the count
    loose->type = "Treasure";
    EXPECT_EQ(CardSorter::get_sorted_index(deck, loose), 0);
    // An unknown sort key gives no index at all, which differs from 0 or the count, and sorting by
    // it leaves the deck untouched.
    EXPECT_EQ(CardSorter::get_sorted_index(deck, loose, "Spell"), std::nullopt);
    const QStringList before = titles(deck);
    CardSorter::sort_cards(deck, "Spell");
    EXPECT_EQ(titles(deck), before);
    // It was never added to a deck, so no parent frees it.
    delete loose;
}

TEST_F(Sorting, RoomsAndMonstersAndOccurrences) {
    auto* deck = add<Node>(root(), "Rooms");
    auto* b = card(deck, "Bats", "Red");
    auto* a = card(deck, "Altar", "Red");
    auto* c = card(deck, "Cave", "Blue");
    CardSorter::sort_cards(deck, "Room");
    // Blue goes before Red, and within Red the title decides: Altar, then Bats.
    EXPECT_EQ(deck->get_child(0), c);
    EXPECT_EQ(deck->get_child(1), a);
    EXPECT_EQ(deck->get_child(2), b);

    auto* monsters = add<Node>(root(), "Monsters");
    auto* orc = card(monsters, "Orc", "Monster");
    auto* imp = card(monsters, "Imp", "Monster");
    auto* back = add<FakeCard>(orc, "CardBack");
    back->texture = "backs/level1";
    // By title alone Imp would be first; the lower card back puts Orc ahead.
    auto* back2 = add<FakeCard>(imp, "CardBack");
    back2->texture = "backs/level2";
    CardSorter::sort_cards(monsters, "Monster");
    EXPECT_EQ(monsters->get_child(0), orc);  // by card back first, then title

    card(deck, "Bats", "Red");
    EXPECT_EQ(CardSorter::get_occurences(deck, "Bats"), 2);
    EXPECT_EQ(CardSorter::get_occurences(deck, "Nothing"), 0);
}

}  // namespace

#include "CardSorterTest.moc"
