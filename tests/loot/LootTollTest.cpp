/*
 * Covers two ways of choosing a card: a toll that a hero pays with a fitting card, and a selection
 * from which one card is taken or none. The toll tests let lose_loot make the toll and watch its
 * task, or question a toll directly. The selection tests open a grid, mostly through offer, and
 * read from done_flags how it ended: false for a card taken, true for cancelled.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "core/Deck.h"
#include "engine/AudioPlayer.h"
#include "heroes/LootSelection.h"
#include "heroes/LootToll.h"
#include "loot/LootFixture.h"

using heroes::LootSelection;
using heroes::LootToll;
using loot_fixture::Probe;

namespace {

class LootTollTest : public loot_fixture::LootWorld {
protected:
    void SetUp() override {
        LootWorld::SetUp();
        start();
    }
    // The toll the hero shows while it waits; made by the hero's own demand.
    LootToll* toll_of(heroes::Hero* h) { return qobject_cast<LootToll*>(h->get_losing_loot()); }
    core::Deck* discard() { return game->discard(); }
};

// One group out of typeOR is enough, so an Armor card pays a toll asking for Weapon or Armor. What
// typeAND names must be there as well, and the Skill group rules a card out even when both lists
// are met.
TEST_F(LootTollTest, ATollTakesOnlyCardsOfTheKindsItAsksForAndNeverASkill) {
    LootToll toll;
    struct Row {
        QStringList typeOR, typeAND, groups;
        bool takes;
    };
    const Row rows[] = {
        {{"Weapon"}, {"strength"}, {"Weapon", "strength"}, true},
        {{"Weapon"}, {"strength"}, {"Weapon", "agility"}, false},
        {{"Weapon"}, {"strength"}, {"Skill", "Weapon", "strength"}, false},
        {{"Weapon", "Armor"}, {}, {"Armor"}, true},
        {{"Weapon"}, {}, {"Potion"}, false},
        {{}, {}, {"Weapon"}, false},  // nothing asked, nothing taken
    };
    for (const Row& r : rows) {
        toll.typeOR = r.typeOR;
        toll.typeAND = r.typeAND;
        // A new card for each row, so that no group from an earlier row is left on it. The toll is
        // shared, but both its lists are overwritten.
        loot::Loot card;
        for (const QString& g : r.groups) card.add_to_group(g);
        EXPECT_EQ(toll.on_Loot_use_target(&card), r.takes) << r.groups.join(",").toStdString();
    }
}

TEST_F(LootTollTest, AFittingCardDroppedOnTheTollPaysItAndTheCardIsDiscarded) {
    Probe* potion = probe(party[0]->inventory(), "Tonic", {"Potion"}, "Potion");
    Probe* sword = probe(party[0]->inventory(), "Sabre", {"Weapon", "strength"}, "Weapon");
    activate(0);
    const engine::Task<> t = party[0]->lose_loot({"Weapon"});
    advance(0.1);
    // Hint popups opened by now are closed before the drags, so that none lies in their way.
    close_popups();
    advance(0.1);
    LootToll* toll = toll_of(party[0]);
    ASSERT_NE(toll, nullptr);
    // The toll goes away by itself soon after it is paid, so its end is read from a QPointer and
    // never through the raw pointer.
    const QPointer<LootToll> alive(toll);
    EXPECT_TRUE(t.is_pending());
    EXPECT_EQ(toll->area2D()->get_collision_layer(), core::UseBit::LootSlot);
    // A card of another kind glides back; the toll still waits.
    drag_onto(potion, toll);
    advance(0.5);
    EXPECT_EQ(potion->get_parent(), party[0]->inventory());
    EXPECT_TRUE(t.is_pending());
    auto* sound = qobject_cast<engine::AudioPlayer*>(sword->get_node("UseSound"));
    drag_onto(sword, toll);
    advance(0.1);
    EXPECT_EQ(sword->get_parent(), discard());
    // Only a henchman is given up with its use sound.
    EXPECT_FALSE(sound->is_playing());
    ASSERT_TRUE(run_until([&] { return t.is_done(); }, 2.0));
    EXPECT_EQ(party[0]->get_losing_loot(), nullptr);
    advance(0.1);
    EXPECT_FALSE(alive);
}

TEST_F(LootTollTest, AHeroWithNothingToPayOwesNothingEvenWhileAnotherHeroIsActive) {
    probe(party[1]->inventory(), "Tonic", {"Potion"}, "Potion");
    // Hero 0 is active and is given no card here; hero 1 is not active and is given only a potion.
    // For both, the demand for a weapon ends without leaving a toll.
    for (int h : {0, 1}) {
        SCOPED_TRACE(h);
        const engine::Task<> t = party[h]->lose_loot({"Weapon"});
        advance(0.1);
        close_popups();
        ASSERT_TRUE(run_until([&] { return t.is_done(); }, 1.0));
        EXPECT_EQ(party[h]->get_losing_loot(), nullptr);
    }
    // The toll's own test, asked again when its hero is shown, says the same and says it once.
    LootToll toll;
    toll.typeOR = {"Weapon"};
    int given = 0;
    QObject::connect(&toll, &LootToll::loot_given, [&given] { ++given; });
    toll.check_valid(party[1]);
    toll.check_valid(party[1]);
    EXPECT_EQ(given, 1);
    // The same hero does hold a potion, so this toll can be paid and check_valid must stay silent.
    LootToll other;
    other.typeOR = {"Potion"};
    int owed = 0;
    QObject::connect(&other, &LootToll::loot_given, [&owed] { ++owed; });
    other.check_valid(party[1]);
    EXPECT_EQ(owed, 0);
}

TEST_F(LootTollTest, AHiddenTollIsNoDropTarget) {
    auto* toll = new LootToll;
    board->add_child(toll);
    EXPECT_EQ(toll->area2D()->get_collision_layer(), core::UseBit::LootSlot);
    // Hiding clears the area's layer, which leaves no bit for a card's mask to meet; showing the
    // toll puts the bit back.
    toll->hide();
    EXPECT_EQ(toll->area2D()->get_collision_layer(), 0u);
    toll->show();
    EXPECT_EQ(toll->area2D()->get_collision_layer(), core::UseBit::LootSlot);
}

// ---- Loot selection ----

class LootSelectionTest : public LootTollTest {
protected:
    // The signal is connected before the selection enters the tree, because an empty one emits
    // done during add_child. The flags are cleared first, so a second offer in the same test
    // starts with an empty list. The half second gives the selection time to lay out its cards.
    LootSelection* offer(const QList<Probe*>& cards, bool msg = false) {
        auto* sel = new LootSelection;
        sel->msg = msg;
        for (Probe* c : cards) sel->loots.append(c);
        done_flags.clear();
        QObject::connect(sel, &LootSelection::done, sel,
                         [this](bool cancelled) { done_flags.append(cancelled); });
        root()->add_child(sel);
        advance(0.5);
        return sel;
    }
    QList<Probe*> from_discard(const QStringList& titles) {
        QList<Probe*> out;
        for (const QString& t : titles) out.append(probe(discard(), t, {}, "Treasure"));
        return out;
    }
    QList<bool> done_flags;
};

TEST_F(LootSelectionTest, TheGridIsCentredAndSplitsItsRowsEvenly) {
    struct Row {
        int n;
        int rows;
        QList<int> per_row;
    };
    // At a width of 1920 ten cards still share one row, while twelve take two. Rows differ by one
    // card at most, with the fuller ones on top: 23 cards give 8, 8 and 7.
    const Row rows[] = {{1, 1, {1}}, {10, 1, {10}}, {12, 2, {6, 6}}, {13, 2, {7, 6}}, {23, 3, {8, 8, 7}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        const LootSelection::Grid g = LootSelection::grid_for(r.n, 1920);
        EXPECT_EQ(g.rows, r.rows);
        // Cards with the same y form a row. QMap keeps its keys sorted, so the counts come out
        // from the top row down.
        QMap<double, int> by_row;
        for (int i = 0; i < r.n; ++i) ++by_row[LootSelection::cell(i, g).y()];
        EXPECT_EQ(by_row.values(), r.per_row);
        // 231 is the height of a card at scale 0.28, and 75 is added once whatever the number of
        // rows: two rows give 231 * 2 + 75 = 537.
        EXPECT_DOUBLE_EQ(g.smoke.height(), 231.0 * r.rows + 75);
    }
    // Laid out for real: 13 cards at 0.28 about the smoke's centre, Cancel at its upper left.
    QStringList titles;
    for (int i = 0; i < 13; ++i) titles.append(QStringLiteral("Gem %1").arg(i));
    LootSelection* sel = offer(from_discard(titles));
    const QRectF smoke(sel->smoke()->get_position(), sel->smoke()->get_size());
    // The width follows the fullest row. Thirteen cards lie in rows of 7 and 6, so it is 168 * 7 +
    // 75 = 1251, about the middle of the 1920 wide screen.
    EXPECT_DOUBLE_EQ(smoke.width(), 168.0 * 7 + 75);
    EXPECT_NEAR(smoke.center().x(), 960, 0.5);
    for (const QPointer<loot::Loot>& c : sel->loots) {
        ASSERT_TRUE(c);
        EXPECT_EQ(c->get_parent(), sel);
        EXPECT_EQ(c->get_scale(), QPointF(0.28, 0.28));
        EXPECT_EQ(c->get_idle_position(), c->get_position());
        EXPECT_EQ(c->area2D()->get_collision_mask(), core::CardMask::OFFERED);
        EXPECT_TRUE(smoke.contains(QRectF(c->get_position(), QSizeF(168, 231))));
    }
    EXPECT_EQ(sel->cancel_button()->get_position(), smoke.topLeft() - QPointF(25, 25));
}

TEST_F(LootSelectionTest, NamesakesAreShownOnceAndOnesLyingOutsideADeckAreNotLost) {
    Probe* a = probe(discard(), "Ring", {}, "Treasure");
    Probe* b = probe(discard(), "Ring", {}, "Treasure");
    auto* shelf = add<engine::CanvasItem>(board, "Shelf");
    Probe* c = probe(shelf, "Ring", {}, "Treasure");
    Probe* d = probe(discard(), "Cup", {}, "Treasure");
    // Four cards go in and two are shown, one Ring and the Cup. The other two Rings stay with
    // their parents until the selection ends.
    LootSelection* sel = offer({a, b, c, d});
    ASSERT_EQ(sel->loots.size(), 2);
    EXPECT_EQ(b->get_parent(), discard());
    EXPECT_EQ(c->get_parent(), shelf);
    click(sel->cancel_button());
    advance(0.5);
    EXPECT_EQ(done_flags, QList<bool>{true});
    for (Probe* p : {a, b, c, d}) EXPECT_EQ(p->get_parent(), discard()) << p->title.toStdString();
    // This Ring came from the shelf, yet it ends hidden in the discard with the others.
    EXPECT_FALSE(c->is_visible());
}

TEST_F(LootSelectionTest, InAFightOnlyTheActiveHeroTakesTheCardAndTheRestAreDiscarded) {
    auto* combat = add<loot_fixture::Combat>(board, "Combat");
    party[0]->set_fighting(combat);
    const QList<Probe*> cards = from_discard({"Sapphire", "Emerald", "Pearl"});
    LootSelection* sel = offer(cards, true);
    const QPointer<LootSelection> alive(sel);
    // The second hero is neither active nor in the fight: the card stays with the selection, which
    // goes on waiting. The same card dropped on the active hero's tab then ends it.
    drag_to_tab(cards[1], 1);
    advance(0.5);
    EXPECT_EQ(cards[1]->get_parent(), sel);
    EXPECT_TRUE(done_flags.isEmpty());
    drag_to_tab(cards[1], 0);
    advance(0.1);
    EXPECT_EQ(done_flags, QList<bool>{false});
    EXPECT_EQ(cards[1]->get_parent(), party[0]->inventory());
    EXPECT_TRUE(prints().contains(party[0]->get_name() + " recovered a Emerald"));
    for (Probe* p : {cards[0], cards[2]}) EXPECT_EQ(p->get_parent(), discard());
    advance(0.5);
    EXPECT_FALSE(alive);
    // Asked again once the selection is gone: the card was its child, and would have been freed
    // with it had it not moved to the inventory first.
    EXPECT_EQ(cards[1]->get_parent(), party[0]->inventory());
}

TEST_F(LootSelectionTest, OutOfAFightAnyHeroTakesItThroughTheBarOrAnotherTab) {
    // Way 0 drops the card on the bar, which serves the active hero, so hero 0 gets it. Way 1
    // drops it on the third tab, and hero 2 gets it although hero 0 is active.
    for (int way : {0, 1}) {
        SCOPED_TRACE(way);
        const QList<Probe*> cards = from_discard({"Agate", "Onyx"});
        LootSelection* sel = offer(cards);
        if (way == 0)
            drag_onto(cards[0], bar);
        else
            drag_to_tab(cards[0], 2);
        ASSERT_TRUE(run_until([&] { return !done_flags.isEmpty(); }, 2.0));
        advance(1.0);
        EXPECT_EQ(done_flags, QList<bool>{false});
        EXPECT_EQ(cards[0]->get_parent(), party[way == 0 ? 0 : 2]->inventory());
        EXPECT_EQ(cards[1]->get_parent(), discard());
        Q_UNUSED(sel);
    }
}

TEST_F(LootSelectionTest, ASelectionWithNothingToOfferEndsAtOnce) {
    auto* sel = new LootSelection;
    const QPointer<LootSelection> alive(sel);
    QObject::connect(sel, &LootSelection::done, sel,
                     [this](bool cancelled) { done_flags.append(cancelled); });
    root()->add_child(sel);
    // Read without advancing the clock: done is emitted while add_child is still running, and an
    // empty offer counts as cancelled. This is why the test connects by itself and does not go
    // through offer, which would wait first.
    EXPECT_EQ(done_flags, QList<bool>{true});
    EXPECT_EQ(take_errors().size(), 1);
    advance(0.5);
    EXPECT_FALSE(alive);
}

}  // namespace
