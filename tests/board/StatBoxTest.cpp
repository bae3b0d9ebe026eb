// The stat boxes and experience tokens: raising by click and by drag, the primary swap, and which
// token each target takes.
#include <gtest/gtest.h>

#include "board/HeroPanelFixture.h"
#include "board/HeroSlot.h"
#include "board/HeroTab.h"
#include "board/StatBox.h"
#include "board/XPToken.h"
#include "core/ScrollPopup.h"
#include "engine/InputDispatcher.h"
#include "engine/Label.h"
#include "engine/SceneRegistry.h"

using namespace panel_fixture;

namespace {

// Gives each test a running panel with three heroes: index 0 is the Crusader, 1 the Rogue and 2
// the Sorceress. The same indices pick the panel's tabs and fill a token's list of credited
// heroes. The party has to exist before start_panel() is called.
class StatBoxTest : public PanelWorld {
protected:
    QList<heroes::Hero*> party;
    void SetUp() override {
        PanelWorld::SetUp();
        party =
            make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue"), QStringLiteral("Sorceress")});
        start_panel();
    }
    board::XPToken* xp_box() const { return box<board::XPToken>(QStringLiteral("XP")); }
    // A slain monster's token carrying `amount`, credited to `credited`, lying on a monster at
    // the right of the board.
    board::XPToken* monster_token(MonsterCard* monster, int amount, QVariantList credited) {
        // `credited` holds party indices, so {0, 1} credits the Crusader and the Rogue. A token is
        // deleted once spent, so a test that looks at it afterwards should hold it in a QPointer.
        auto* t = new board::XPToken;
        t->set_name(QStringLiteral("Token"));
        t->heroes = credited;
        t->amount()->set_text(QString::number(amount));
        monster->add_child(t);
        return t;
    }
    MonsterCard* monster(int xp) {
        auto* m = new MonsterCard;
        m->xp = xp;
        m->set_position(QPointF(1300, 500));
        board->add_child(m);
        return m;
    }
    // No time is advanced between the clicks, so they fall close enough together to count as one
    // double click.
    void double_click(const engine::CanvasItem* node) {
        click(node);
        click(node);
    }
};

TEST_F(StatBoxTest, WhichTokenATargetTakes) {
    heroes::Hero* a = party[0];
    a->xp = 40;
    board::XPToken* box_token = xp_box();
    MonsterCard* m = monster(6);
    board::XPToken* credited = monster_token(m, 3, {0, 1});
    // `box_takes` is the answer expected for the panel's own experience box and `credited_takes`
    // the one for a monster's token credited to heroes 0 and 1.
    struct Target {
        const char* what;
        engine::Node* node;
        bool box_takes, credited_takes;
    };
    // The stat boxes take either token. Tabs and the hero slot take only a monster's token, and
    // only for a credited hero: tab 1 is in {0, 1} and tab 2 is not, while the slot stands for the
    // active hero 0.
    const std::vector<Target> targets = {
        {"primary ability", ability_box(0), true, true},
        {"luck", box<board::Luck>(QStringLiteral("Luck")), true, true},
        {"credited tab", panel->tab(1), false, true},
        {"uncredited tab", panel->tab(2), false, false},
        {"hero slot", panel->hero_slot(), false, true},
    };
    for (const Target& t : targets) {
        // The targets have different types, so the method is called by name. The argument is
        // wrapped explicitly as a Node pointer, because a variant made from an XPToken pointer
        // would hold another type. The same two tokens serve row after row, so asking must not
        // spend them.
        EXPECT_EQ(t.node->call("on_XP_use_target", {QVariant::fromValue<engine::Node*>(box_token)}).toBool(),
                  t.box_takes)
            << t.what;
        EXPECT_EQ(t.node->call("on_XP_use_target", {QVariant::fromValue<engine::Node*>(credited)}).toBool(),
                  t.credited_takes)
            << t.what;
    }
    // Without the experience to pay, the boxes refuse either token.
    a->xp = 0;
    EXPECT_FALSE(ability_box(0)->on_XP_use_target(box_token));
    EXPECT_FALSE(box<board::Luck>(QStringLiteral("Luck"))->on_XP_use_target(credited));
    // A dead credited hero takes nothing.
    party[1]->health = 0;
    EXPECT_FALSE(panel->tab(1)->on_XP_use_target(credited));
}

// The box's copy carries the old amount: after a raise paid from it the box shows the hero's.
TEST_F(StatBoxTest, DragRaiseShowsTheNewAmount) {
    heroes::Hero* a = party[0];
    a->xp = 30;
    // Setting `xp` on the hero does not touch the panel, so the box has to be told to show the 30
    // before it is dragged.
    panel->update_stats(a);
    const QString primary = a->ability_order.value(0);
    const int before = a->stat(primary), cost = a->get_xp_cost(primary);
    // With a cost of zero, the checks on the remaining experience could not tell a paid raise from
    // a free one.
    ASSERT_GT(cost, 0);
    const QPointF home = xp_box()->get_position();
    drag_onto(xp_box(), ability_box(0));
    advance(1.0);
    EXPECT_EQ(a->stat(primary), before + 1);
    EXPECT_EQ(a->xp, 30 - cost);
    EXPECT_EQ(xp_box()->amount()->get_text(), QString::number(30 - cost));
    EXPECT_EQ(xp_box()->get_position(), home);
    // The box must have dropped its pointer to the copy and the copy must have left the root.
    // Either one alone could leave a stale pointer or a stray picture.
    EXPECT_EQ(xp_box()->clone(), nullptr);
    EXPECT_EQ(root()->get_node_or_null(QStringLiteral("clone")), nullptr);
}

// The copy being dragged lies on the root: when the box goes mid-drag (the end of the game frees
// the board), the copy must go with it, not stay drawn over the next screen.
TEST_F(StatBoxTest, TheDraggedCopyGoesWithItsBox) {
    party[0]->xp = 12;
    panel->update_stats(party[0]);
    // Taken while the box exists: the release at the end still needs a screen position after the
    // box has been freed.
    const QPointF from = center_of(xp_box());
    input().mouse_move(from);
    input().mouse_press(from);
    // Six moves of (20, 10), one frame each, with the button held down. They end at an offset of
    // (120, 60), where the release comes later.
    for (int i = 1; i <= 6; ++i) {
        input().mouse_move(from + QPointF(20.0 * i, 10.0 * i));
        advance(1.0 / 60);
    }
    ASSERT_NE(root()->get_node_or_null(QStringLiteral("clone")), nullptr);
    xp_box()->free();
    // The release arrives when its box is already gone and has to pass without reaching for it.
    input().mouse_release(from + QPointF(120, 60));
    advance(0.2);
    EXPECT_EQ(root()->get_node_or_null(QStringLiteral("clone")), nullptr);
}

// The box shows experience the active hero already owns, so dropping its copy on another hero's
// tab must not hand any over: 12 and 0 stay as they are, and the box is still in view.
TEST_F(StatBoxTest, BoxCopyOnATabDoesNothing) {
    party[1]->xp = 0;
    party[0]->xp = 12;
    panel->update_stats(party[0]);
    drag_onto(xp_box(), panel->tab(1));
    advance(0.5);
    EXPECT_EQ(party[1]->xp, 0);
    EXPECT_EQ(party[0]->xp, 12);
    EXPECT_EQ(xp_box()->amount()->get_text(), QStringLiteral("12"));
    EXPECT_TRUE(xp_box()->is_visible());
}

TEST_F(StatBoxTest, MonsterTokenGoesToACreditedTabOnly) {
    MonsterCard* m = monster(5);
    // The QPointer turns null when the token is deleted, which tells a spent token from one that
    // went back to its card.
    const QPointer<board::XPToken> token = monster_token(m, 3, {1});
    advance(0.1);
    const QPointF home = token->get_position();
    // Not credited: back to its place on the card.
    drag_onto(token, panel->tab(2));
    advance(0.2);
    ASSERT_FALSE(token.isNull());
    EXPECT_EQ(token->get_position(), home);
    EXPECT_EQ(party[2]->xp, 0);
    EXPECT_EQ(m->xp, 5);

    // Compared with the amount held before, so the check does not depend on what the hero starts
    // with. The monster loses what the hero gains: 5 - 3 leaves 2.
    const int xp = party[1]->xp;
    drag_onto(token, panel->tab(1));
    advance(0.5);
    EXPECT_EQ(party[1]->xp, xp + 3);
    EXPECT_EQ(m->xp, 2);
    EXPECT_TRUE(token.isNull());
}

// The token carries 3 but the monster has only 2 left, so the subtraction has to stop at 0 instead
// of reaching -1. The token is used directly, without a drag.
TEST_F(StatBoxTest, TakenXpNeverDropsBelowZero) {
    MonsterCard* m = monster(2);
    board::XPToken* token = monster_token(m, 3, {1});
    token->use_on_HeroTab(panel->tab(1));
    EXPECT_EQ(m->xp, 0);
}

TEST_F(StatBoxTest, DoubleClickedTokenGoesToTheCreditedActiveHero) {
    MonsterCard* m = monster(8);
    const QPointer<board::XPToken> other = monster_token(m, 4, {1});
    // Both tokens lie on the same monster. Moving this one down keeps the clicks on one from
    // landing on the other.
    other->set_position(QPointF(0, 120));
    const QPointer<board::XPToken> mine = monster_token(m, 4, {0});
    advance(0.1);
    const int xp = party[0]->xp;
    double_click(other);
    advance(0.6);
    EXPECT_FALSE(other.isNull());
    EXPECT_EQ(party[0]->xp, xp);
    double_click(mine);
    advance(0.6);
    EXPECT_TRUE(mine.isNull());
    EXPECT_EQ(party[0]->xp, xp + 4);
    // Only one of the two tokens was paid out: 8 - 4 leaves 4. The token credited to hero 1 stays,
    // because hero 0 is the active one.
    EXPECT_EQ(m->xp, 4);
}

TEST_F(StatBoxTest, PrimarySwap) {
    heroes::Hero* a = party[0];
    auto* combat = new Combat;
    game->add_child(combat);
    const QStringList order = a->ability_order;
    struct Row {
        const char* what;
        // Box 0 shows the primary ability, and 1 and 2 show the next two in the hero's order. Box
        // 3 is vitality, which takes no part in swaps.
        int box;
        bool fixed;
        bool fighting, targeting_done;
        bool swaps;
    };
    const std::vector<Row> rows = {
        {"secondary, free order", 1, false, false, false, true},
        {"tertiary, free order", 2, false, false, false, true},
        {"fixed order", 1, true, false, false, false},
        {"vitality box", 3, false, false, false, false},
        {"combat, targeting open", 1, false, true, false, true},
        {"combat, targeting over", 1, false, true, true, false},
    };
    for (const Row& row : rows) {
        // A swap stays on the hero, so each row starts by restoring the order, the flags and the
        // panel's view of them. Without this, one row's result would become the next row's
        // starting point.
        a->ability_order = order;
        a->fixed_order = row.fixed;
        a->set_fighting(row.fighting ? combat : nullptr);
        combat->targeting_done = row.targeting_done;
        panel->_update_active_hero(0);
        advance(1.0);
        double_click(ability_box(row.box));
        QStringList want = order;
        // The clicked ability trades places with the primary and the third stays put: from box 2,
        // an order of p, s, t becomes t, s, p.
        if (row.swaps) want.swapItemsAt(0, row.box);
        EXPECT_EQ(a->ability_order, want) << row.what;
        // The first box must also have been redrawn, showing the value of the ability that is now
        // primary.
        if (row.swaps) {
            EXPECT_EQ(ability_box(0)->current()->get_text(), QString::number(a->stat(want[0]))) << row.what;
        }
    }
}

TEST_F(StatBoxTest, DoubleClickOnTheCostRaises) {
    heroes::Hero* a = party[0];
    a->xp = 30;
    panel->_update_active_hero(0);
    const QString second = a->ability_order.value(1);
    const int before = a->stat(second), cost = a->get_xp_cost(second);
    // The place of the double click decides what happens. On the cost it raises this ability,
    // while on the box itself, as in PrimarySwap, it would make the ability primary.
    double_click(ability_box(1)->xp_indent());
    advance(1.0);
    EXPECT_EQ(a->stat(second), before + 1);
    EXPECT_EQ(a->xp, 30 - cost);
    // Luck is raised the same way on its box.
    const int luck = a->luck;
    // Luck is paid from what the first raise left, so the 30 set above has to cover both costs.
    double_click(box<board::Luck>(QStringLiteral("Luck")));
    advance(1.0);
    EXPECT_EQ(a->luck, luck + 1);
}

TEST_F(StatBoxTest, EmptyLabelsForNoCostAndForTheDead) {
    board::Ability* b = ability_box(0);
    // A cost of 0 gives an empty label, not the text "0", while the value 4 is still shown.
    b->update_ability(4, 0, true);
    EXPECT_EQ(b->current()->get_text(), QStringLiteral("4"));
    EXPECT_EQ(b->xp_cost()->get_text(), QString());
    party[0]->health = 0;
    // The update goes through the group, which reaches the attack box as well as the ability box.
    // For a dead hero, both must go blank, not keep their last figures.
    tree().call_group(QStringLiteral("update_active_hero"), "_update_active_hero", {0});
    EXPECT_EQ(b->current()->get_text(), QString());
    EXPECT_EQ(b->xp_cost()->get_text(), QString());
    EXPECT_EQ(box<board::AV>(QStringLiteral("AV"))->current()->get_text(), QString());
}

}  // namespace

namespace {

// Releases on the attack and damage boxes explain their figures.
TEST_F(StatBoxTest, AttackAndDamageBoxesExplainThemselves) {
    heroes::Hero* a = party[0];
    const QString primary = a->ability_order.value(0);
    // Reads the popup that comes last among the panel's children, so if one is still open from an
    // earlier click, the newer text is the one returned. With no popup the text is empty and the
    // check fails.
    auto popup_text = [this]() {
        QString text;
        for (engine::Node* c : panel->get_children())
            if (auto* p = qobject_cast<core::ScrollPopup*>(c)) text = p->get_text();
        return text;
    };
    // Only the beginning of the text is compared, which leaves the remaining lines free to vary
    // with the hero's equipment and state.
    click(box<board::AV>(QStringLiteral("AV")));
    EXPECT_TRUE(popup_text().startsWith(
        QStringLiteral("attack value\nprimary ability (%1): %2").arg(primary).arg(a->stat(primary))))
        << popup_text().toStdString();
    click(box<board::AV>(QStringLiteral("DMG")));
    EXPECT_TRUE(popup_text().startsWith(QStringLiteral("weapon damage: %1\n(lesser of) number\nof %2 weapons")
                                            .arg(a->get_weapon_damage())
                                            .arg(primary)))
        << popup_text().toStdString();
}

}  // namespace

namespace {

// While the hint about experience and the primary ability is open, a copy of the box points at it.
TEST_F(StatBoxTest, PrimaryHintShowsACopyOfTheBoxWhileOpen) {
    engine::Node* hints = engine::SceneRegistry::instance(QStringLiteral("Tutorial/Hints"));
    ASSERT_NE(hints, nullptr);
    hints->set_name(QStringLiteral("Hints"));
    global->add_child(hints);
    party[0]->xp = 9;
    panel->update_stats(party[0]);
    panel->show_xp_primary_hint();
    // The copy is a child of the experience box itself and must already carry the box's amount.
    auto* copy = qobject_cast<board::XPToken*>(xp_box()->get_node_or_null(QStringLiteral("XPup")));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->amount()->get_text(), QStringLiteral("9"));
    // This popup hangs under the global node, not under the panel, so the search goes through
    // other children than popup_text() does.
    core::ScrollPopup* popup = nullptr;
    for (engine::Node* c : global->get_children())
        if (auto* p = qobject_cast<core::ScrollPopup*>(c)) popup = p;
    ASSERT_NE(popup, nullptr);
    // Closing the popup is what removes the copy. The second that follows gives the closing time
    // to finish before the check.
    popup->close();
    advance(1.0);
    EXPECT_EQ(xp_box()->get_node_or_null(QStringLiteral("XPup")), nullptr);
}

}  // namespace
