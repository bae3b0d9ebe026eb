#include <gtest/gtest.h>

#include <vector>

#include "core/Deck.h"
#include "core/LootDeck.h"
#include "engine/Random.h"
#include "engine/Task.h"
#include "support/World.h"

using core::Deck;
using core::LootDeck;
using engine::Node;
using testing_support::World;

namespace {

// A monster as the loot deck sees it: a card that announces once it has moved its loot away.
class Monster : public Node {
    Q_OBJECT
signals:
    void loot_drawn(engine::Node* self);

public:
    void announce() { emit loot_drawn(this); }
};

Node* add_card(Node* deck, const QString& name, const QString& title = {}) {
    auto* card = new Node;
    card->set_name(name);
    card->setProperty("title", title.isEmpty() ? name : title);
    deck->add_child(card);
    return card;
}

QStringList names(const Node* deck) {
    QStringList out;
    for (Node* c : deck->get_children()) out << c->get_name();
    return out;
}

// Takes the top card for `m` in its turn, moves it to the hand, notes who took what and announces
// after the card's flight.
engine::Task<> take_loot(Monster* m, LootDeck* deck, Node* hand, QStringList* log) {
    Node* card = co_await deck->top_card_for(m);
    *log << m->get_name() + QLatin1Char(':') + (card ? card->get_name() : QStringLiteral("none"));
    if (card) card->reparent(hand);
    co_await engine::delay(m, 0.05);  // the card's flight: the others have queued by now
    m->announce();
}

class DeckTest : public World {
protected:
    Deck* deck = nullptr;
    void SetUp() override {
        World::SetUp();
        deck = add<Deck>(root(), "Deck");
    }
};

TEST_F(DeckTest, LookupTable) {
    add_card(deck, "BagOfGold", "Bag of Gold");
    add_card(deck, "Gold", "Gold");
    add_card(deck, "BagOfGold2", "Bag of Gold");
    add_card(deck, "GoldenIdol", "Golden Idol");
    add_card(deck, "Dagger3", "Dagger");
    struct Case {
        QString name;
        QString found;  // empty: none
    } cases[] = {
        {"BagOfGold", "BagOfGold"},  // the first from the bottom, not the numbered copy
        {"Gold", "Gold"},            // not the earlier "BagOfGold" that holds those letters
        {"Golden", ""},              // a prefix of another name is no match
        {"Dagger", "Dagger3"},       // a numbered copy
        {"Dag", ""},
        {"dagger", ""},  // case counts
        {"", ""},
        {"Sword", ""},
    };
    for (const Case& c : cases) {
        Node* got = deck->get_card(c.name);
        EXPECT_EQ(got ? got->get_name() : QString(), c.found) << c.name.toStdString();
        EXPECT_EQ(deck->has_card(c.name), !c.found.isEmpty()) << c.name.toStdString();
    }
    EXPECT_EQ(deck->get_occurences("Bag of Gold"), 2);
    EXPECT_EQ(deck->get_occurences("Bag"), 0);
    EXPECT_EQ(deck->get_card_by_title("Bag of Gold")->get_name(), "BagOfGold");
    EXPECT_EQ(deck->get_card_by_title("Golden"), nullptr);
}

TEST_F(DeckTest, TopCardAndDraw) {
    EXPECT_EQ(deck->top_card(), nullptr);
    Node* hand = add<Node>(root(), "Hand");
    EXPECT_EQ(deck->draw_to(hand), nullptr);  // an empty deck gives none
    add_card(deck, "A");
    add_card(deck, "B");
    EXPECT_EQ(deck->top_card()->get_name(), "B");
    EXPECT_EQ(deck->get_child_count(), 2);  // looking does not take
    EXPECT_EQ(deck->draw_to(hand)->get_name(), "B");
    EXPECT_EQ(names(deck), QStringList{"A"});
    EXPECT_EQ(names(hand), QStringList{"B"});
    EXPECT_EQ(deck->draw_to(nullptr), nullptr);
    EXPECT_EQ(names(deck), QStringList{"A"});
}

TEST_F(DeckTest, ShuffleIsSeededAndKeepsEveryCard) {
    QStringList order;
    for (int i = 0; i < 20; ++i) order << QString("C%1").arg(i);
    for (const QString& n : order) add_card(deck, n);

    engine::Random::rules().seed(7);
    deck->shuffle();
    const QStringList first = names(deck);
    EXPECT_NE(first, order);
    QStringList sorted = first;
    std::sort(sorted.begin(), sorted.end());
    QStringList expected = order;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);

    // Same seed, same starting order: same result.
    for (int i = 0; i < order.size(); ++i) deck->move_child(deck->get_node(order[i]), i);
    engine::Random::rules().seed(7);
    deck->shuffle();
    EXPECT_EQ(names(deck), first);

    Deck* fixed = add<Deck>(root(), "Fixed");
    fixed->enable_shuffle = false;
    for (const QString& n : order) add_card(fixed, n);
    fixed->shuffle();
    EXPECT_EQ(names(fixed), order);
}

class LootDeckTest : public World {
protected:
    LootDeck* deck = nullptr;
    Node* hand = nullptr;
    QStringList log;
    void SetUp() override {
        World::SetUp();
        deck = add<LootDeck>(root(), "LootDeck");
        hand = add<Node>(root(), "Hand");
        for (const char* n : {"L1", "L2", "L3", "L4"}) add_card(deck, n);  // L4 on top
    }
    Monster* monster(const QString& name) {
        auto* m = add<Monster>(root(), name);
        m->setProperty("title", name);
        return m;
    }
};

TEST_F(LootDeckTest, ConcurrentDrawsServedInRequestOrder) {
    Monster* m = monster("M");
    Monster* n = monster("N");
    take_loot(m, deck, hand, &log);  // served at once: nothing ahead
    take_loot(n, deck, hand, &log);
    take_loot(m, deck, hand, &log);  // M's second card, after N's
    advance(0.5);
    EXPECT_EQ(log, (QStringList{"M:L4", "N:L3", "M:L2"}));
    EXPECT_TRUE(deck->request_queue().empty());
    EXPECT_TRUE(prints().contains("N waiting for M->loot_drawn"));
    EXPECT_TRUE(prints().contains("M waiting for N->loot_drawn"));

    // A later requester on an idle queue is served at once.
    Monster* k = monster("K");
    take_loot(k, deck, hand, &log);
    EXPECT_EQ(log.last(), "K:L1");
    EXPECT_EQ(prints().filter("waiting for").size(), 2);
    EXPECT_EQ(deck->get_child_count(), 0);
    advance(0.5);  // K announces
    EXPECT_TRUE(deck->request_queue().empty());
}

TEST_F(LootDeckTest, ARequestWithoutRequesterIsAnsweredAtOnce) {
    Monster* m = monster("M");
    Monster* n = monster("N");
    auto first = deck->top_card_for(m);
    auto second = deck->top_card_for(n);
    auto plain = deck->top_card_for(nullptr);
    EXPECT_TRUE(first.is_done());
    EXPECT_TRUE(second.is_pending());
    ASSERT_TRUE(plain.is_done());
    EXPECT_EQ(plain.result()->get_name(), "L4");
}

TEST_F(LootDeckTest, OutOfTurnAnnounceIsReportedAndKeepsTheTurn) {
    Monster* m = monster("M");
    Monster* n = monster("N");
    auto first = deck->top_card_for(m);
    auto second = deck->top_card_for(n);
    n->announce();
    advance(0.1);
    EXPECT_EQ(take_errors(), QStringList{"Error: expected signal from M but received signal from N"});
    EXPECT_TRUE(second.is_pending());
    EXPECT_EQ(deck->request_queue().size(), 2u);
    m->announce();
    advance(0.1);
    ASSERT_TRUE(second.is_done());
    EXPECT_EQ(deck->request_queue(), std::vector<Node*>{n});
}

TEST_F(LootDeckTest, FreedRequesterDoesNotHangTheQueue) {
    Monster* a = monster("A");
    Monster* b = monster("B");
    Monster* c = monster("C");
    auto ta = deck->top_card_for(a);
    take_loot(b, deck, hand, &log);
    take_loot(c, deck, hand, &log);
    // B leaves while A still holds the turn: C must still wait for A.
    b->free();
    advance(0.1);
    EXPECT_TRUE(log.isEmpty());
    a->announce();
    advance(0.1);
    EXPECT_EQ(log, QStringList{"C:L4"});

    // The front requester freed without announcing: the next one goes on.
    Monster* d = monster("D");
    Monster* e = monster("E");
    auto td = deck->top_card_for(d);
    take_loot(e, deck, hand, &log);
    d->free();
    advance(0.1);
    EXPECT_EQ(log.last(), "E:L3");
    EXPECT_TRUE(deck->request_queue().empty());
}

}  // namespace

#include "DeckTest.moc"
