// Loot a slain monster leaves on its card for the party to share out by hand: the fight waits for
// every share, also while a card is held up in a drag or a view, and nothing stays on the monster
// when it goes to the discard pile.
#include <gtest/gtest.h>

#include <QPointer>

#include "board/Heroes.h"
#include "board/XPToken.h"
#include "core/LootDeck.h"
#include "engine/InputDispatcher.h"
#include "engine/SceneRegistry.h"
#include "heroes/CombatFixtures.h"
#include "loot/Loot.h"

using combat_fixtures::CombatWorld;
using heroes::Combat;
using heroes::Hero;
using heroes::Monster;

namespace {

class LootShare : public CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        global->DROP_LOOT = true;
        panel =
            qobject_cast<board::Heroes*>(engine::SceneRegistry::instance(QStringLiteral("GameBoard/Heroes")));
        ASSERT_NE(panel, nullptr);
        board->add_child(panel);
        // Only the card the test lays on top is dealt out.
        for (engine::Node* c : std::vector<engine::Node*>(game->loot_deck()->get_children())) c->free();
        // A dead third hero, as in the party where this went wrong: it shares nothing.
        party = make_group({"Crusader", "Rogue", "Sorceress"});
        ASSERT_EQ(party.size(), 3);
        party[2]->health = 0;
        party[2]->is_dead = true;
        advance(1.0);
    }

    // The first two heroes kill a goblin carrying one card; returns once the card lies on the
    // slain monster with the experience tokens beside it.
    void kill_goblin() {
        shield = new loot::Loot;
        shield->title = QStringLiteral("Buckler");
        shield->set_name(QStringLiteral("Buckler"));
        game->loot_deck()->add_child(shield);
        goblin = make_monster("Goblin", 1, party[0]->get_attack_value() + 4, 1);
        goblin->xp = 2;
        goblin->loot = 1;
        open_fight({goblin});
        target(goblin);
        roll(party[0], 9);
        ASSERT_TRUE(run_until([&] { return shield->get_parent() == goblin.data() && !shield->is_busy; }, 30));
        ASSERT_TRUE(run_until([&] { return tokens().size() == 2; }, 5));
        advance(0.5);
    }

    QList<board::XPToken*> tokens() const {
        QList<board::XPToken*> out;
        if (goblin)
            for (engine::Node* c : goblin->get_children())
                if (auto* t = qobject_cast<board::XPToken*>(c)) out.append(t);
        return out;
    }
    engine::CanvasItem* tab(int n) const {
        return qobject_cast<engine::CanvasItem*>(panel->get_node_or_null(QStringLiteral("HeroTab%1").arg(n)));
    }
    void take_tokens() {
        const QList<board::XPToken*> ts = tokens();
        for (int i = 0; i < ts.size(); ++i) {
            drag_onto(ts[i], tab(i));
            advance(0.5);
        }
        ASSERT_TRUE(tokens().isEmpty());
        ASSERT_EQ(goblin->xp, 0);
    }
    // The fight is still waiting for the card: monster dying on the combat screen, card on it.
    void expect_waiting(const char* when) {
        EXPECT_TRUE(goblin->is_dying) << when;
        EXPECT_FALSE(goblin->is_dead) << when;
        EXPECT_TRUE(combat && combat->is_ancestor_of(goblin)) << when;
        EXPECT_EQ(ended, 0) << when;
        EXPECT_EQ(shield->holder(), goblin.data()) << when;
    }
    // The card reached one of the heroes who share the kill, and the fight is over.
    void expect_taken() {
        ASSERT_TRUE(run_until([&] { return ended > 0; }, 30));
        EXPECT_TRUE(goblin->is_dead);
        EXPECT_EQ(goblin->loot, 0);
        EXPECT_TRUE(party[0]->inventory()->is_ancestor_of(shield) ||
                    party[1]->inventory()->is_ancestor_of(shield))
            << qPrintable(shield->get_path());
        for (engine::Node* c : goblin->get_children()) EXPECT_EQ(qobject_cast<loot::Loot*>(c), nullptr);
    }

    board::Heroes* panel = nullptr;
    QList<Hero*> party;
    QPointer<Monster> goblin;
    QPointer<loot::Loot> shield;
};

// The fault the bot found: with the experience gone, lifting the last card off the monster ended
// the wait, the monster went to the discard pile and the card landed on it there, out of play.
TEST_F(LootShare, FightWaitsForACardHeldInADrag) {
    kill_goblin();
    take_tokens();
    expect_waiting("before the drag");

    // Held up halfway to the tab for a while, then let go over the empty floor: it flies back.
    const QPointF from = center_of(shield);
    const QPointF to = center_of(tab(1));
    input().mouse_move(from);
    input().mouse_press(from);
    advance(1.0 / 60);
    for (int i = 1; i <= 12; ++i) {
        input().mouse_move(from + (to - from) * (i / 24.0));
        advance(1.0 / 60);
    }
    ASSERT_TRUE(shield->is_lifted());
    advance(3.0);
    expect_waiting("during the drag");
    const QPointF floor = from + QPointF(150, -250);
    input().mouse_move(floor);
    advance(1.0 / 60);
    input().mouse_release(floor);
    advance(1.0);
    expect_waiting("after the card flew back");
    EXPECT_EQ(shield->get_parent(), goblin.data());

    drag_onto(shield, tab(1));
    expect_taken();
}

// A card opened for reading leaves its place for the view overlay; it still belongs to the monster.
TEST_F(LootShare, FightWaitsForACardBeingViewed) {
    kill_goblin();
    take_tokens();
    const QPointF at = center_of(shield);
    input().mouse_move(at);
    input().mouse_press(at, Qt::RightButton);
    advance(1.0 / 60);
    input().mouse_release(at, Qt::RightButton);
    ASSERT_TRUE(run_until([&] { return shield->is_card_enlarged() && !shield->is_busy; }, 5));
    advance(3.0);
    EXPECT_TRUE(goblin->is_dying);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(shield->view_save().parent, goblin.data());

    click(shield);  // closes the view
    ASSERT_TRUE(run_until([&] { return !shield->is_card_enlarged() && !shield->is_busy; }, 5));
    advance(0.5);
    expect_waiting("after the view");
    drag_onto(shield, tab(0));
    expect_taken();
}

// A share no longer owed (here the count was taken down by another rule) is not waited for, and the
// card left lying goes to the discard pile itself rather than staying on the discarded monster.
TEST_F(LootShare, CardLeftOnTheMonsterGoesToTheDiscardPileWithIt) {
    kill_goblin();
    goblin->modify_stat(QStringLiteral("loot"), -1);
    take_tokens();
    ASSERT_TRUE(run_until([&] { return ended > 0; }, 30));
    EXPECT_TRUE(goblin->is_dead);
    engine::Node* pile = game->get_node_or_null(QStringLiteral("Discard"));
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(shield->get_parent(), pile);
    EXPECT_EQ(goblin->get_parent(), pile);
    for (engine::Node* c : goblin->get_children()) EXPECT_EQ(qobject_cast<loot::Loot*>(c), nullptr);
}

}  // namespace
