/*
 * Checks how the inventory bar divides its width among its slots, and how a live bar deals, places
 * and offers loot. The first test feeds plain counts to the width calculation; the others put a
 * bar on a small board with three heroes and drive it by clicks and direct calls. Layout is a
 * coroutine, so after starting one a test must run frames until it ends before it reads sizes or
 * positions. Nearly all tests keep the bar 1400 wide, so the widths 84, 153 and 32 worked out in
 * the first test return as expected values later.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "board/InventoryBar.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/SceneRegistry.h"
#include "frontend/Hints.h"
#include "heroes/Hero.h"
#include "loot/Loot.h"
#include "scoring/PlayerData.h"
#include "support/RunInPlay.h"
#include "support/World.h"

using board::InventoryBar;
using board::InventoryLayout;
using board::InventorySlot;

namespace {

// The array order is full, icon, top, min, which differs from the parameter order because the icon
// count is fixed at 1: even an empty slot keeps its icon.
InventoryLayout::SlotCounts counts(int full, int top, int min) {
    InventoryLayout::SlotCounts s;
    s.counts = {full, 1, top, min};
    return s;
}

// A slot with k cards, not expanded.
InventoryLayout::SlotCounts stacked(int k) {
    // Only the first card counts as a top and the rest as strips: four cards give top 1 and min 3,
    // so 84 + 153 + 3 * 32 = 333 wide. With no cards both counts are 0.
    return counts(0, k > 0 ? 1 : 0, std::max(k - 1, 0));
}

TEST(InventoryLayoutTest, TheBarSharesItsWidthByMode) {
    // 1400 wide, seven slots, ten cards in four of them.
    const std::vector<InventoryLayout::SlotCounts> ten{stacked(4), stacked(3), stacked(2), stacked(1),
                                                       stacked(0), stacked(0), stacked(0)};
    const InventoryLayout a = InventoryLayout::compute(1400, ten);
    // Eight full cards beside one icon take 84 + 8 * 153 = 1308; a ninth would need 1461, more
    // than the 1400 there is.
    EXPECT_EQ(a.max_num, 8);
    EXPECT_EQ(a.widths[InventoryLayout::ICON], 84);
    EXPECT_EQ(a.widths[InventoryLayout::TOP], 153);
    EXPECT_EQ(a.widths[InventoryLayout::MIN], 32);
    // These add up to 1392, so the ten cards and seven icons just fit the bar.
    const std::vector<double> want{84 + 153 + 3 * 32, 84 + 153 + 2 * 32, 84 + 153 + 32, 84 + 153, 84, 84, 84};
    EXPECT_EQ(a.slot_widths, want);

    struct Case {
        const char* what;
        double bar;
        std::vector<InventoryLayout::SlotCounts> counts_by_slot;
        std::vector<double> widths;
        // Set when the expanded slot holds more cards than can be shown in full, as twelve against
        // eight. Dropping the other icons alone does not set it: the narrow bar below shows its
        // single card and reports false.
        bool overflow;
    };
    // The other six icons need 504. Five full cards take 849, and 849 + 504 = 1353 fits in 1400,
    // so the icons stay; on the 500 bar 237 + 504 = 741 does not fit, so they go to zero width.
    const std::vector<Case> cases{
        {"an expanded slot of twelve takes the whole bar",
         1400,
         {counts(12, 0, 0), stacked(2), stacked(0), stacked(0), stacked(0), stacked(0), stacked(0)},
         {84 + 8 * 153, 0, 0, 0, 0, 0, 0},
         true},
        {"an expanded slot of five leaves icons only",
         1400,
         {counts(5, 0, 0), stacked(2), stacked(0), stacked(0), stacked(0), stacked(0), stacked(0)},
         {84 + 5 * 153, 84, 84, 84, 84, 84, 84},
         false},
        {"a narrow bar drops the other icons",
         500,
         {counts(1, 0, 0), stacked(1), stacked(0), stacked(0), stacked(0), stacked(0), stacked(0)},
         {84 + 153, 0, 0, 0, 0, 0, 0},
         false},
        {"an empty bar is all icons", 1400, std::vector<InventoryLayout::SlotCounts>(7, stacked(0)),
         std::vector<double>(7, 84), false},
    };
    for (const Case& c : cases) {
        const InventoryLayout l = InventoryLayout::compute(c.bar, c.counts_by_slot);
        EXPECT_EQ(l.slot_widths, c.widths) << c.what;
        EXPECT_EQ(l.overflow, c.overflow) << c.what;
    }
    // Each left edge is the previous edge plus the previous width plus 1: 100 + 84 + 1 = 185, then
    // 185 + 0 + 1 = 186. A slot of zero width still advances by 1, and the last width is not used.
    EXPECT_EQ(InventoryLayout::ruler(100, {84, 0, 237}), (std::vector<double>{100, 185, 186}));
}

// A bar on a board with a party whose cards the tests deal.
class InventoryBarTest : public testing_support::World {
protected:
    void SetUp() override {
        World::SetUp();
        game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
        add<scoring::PlayerData>(global, "PlayerData");
        for (const char* id : {"Crusader", "Rogue", "Monk"}) {
            heroes::Hero* h = testing_support::dealt_hero(game, QLatin1String(id));
            ASSERT_NE(h, nullptr);
            testing_support::join_party(global, h);
            // The order fixes the indexes the tests use: Crusader 0, Rogue 1, Monk 2.
            party.append(h);
        }
        global->active_hero = 0;
        board_node = add<engine::CanvasItem>(root(), "GameBoard");
    }
    InventoryBar* make_bar(bool fresh) {
        auto* bar = qobject_cast<InventoryBar*>(engine::SceneRegistry::instance("GameBoard/InventoryBar"));
        // An ASSERT cannot stand here, since it returns without a value and this function returns
        // the bar.
        EXPECT_NE(bar, nullptr);
        // Must be set before the bar is added to the board below, because entering the tree is
        // what may start the deal of the starting loot.
        bar->fresh_run = fresh;
        // The width the layout's worked example uses.
        bar->set_bar_width(1400);
        bar->set_position(QPointF(260, 820));
        board_node->add_child(bar);
        return bar;
    }
    // The type decides which slot takes the card, so it is set before the card joins the hero's
    // inventory. Name and title are the same, so log lines can be matched by either.
    loot::Loot* card(heroes::Hero* h, const QString& type, const QString& title) {
        auto* c = new loot::Loot;
        c->type = type;
        c->title = title;
        c->set_name(title);
        h->inventory()->add_child(c);
        return c;
    }
    void lay_out(InventoryBar* bar) {
        // The task is held in a local so that its state can be polled while frames run. A failed
        // ASSERT here leaves only this helper, not the calling test.
        const engine::Task<> t = bar->size_inventory(false);
        ASSERT_TRUE(run_until([&] { return !t.is_pending(); }, 2.0));
    }
    void close_popups() {
        // Walks a copy of the child list, since freeing a popup takes it out of the list being
        // walked.
        for (engine::Node* c : std::vector<engine::Node*>(global->get_children()))
            if (c->inherits("core::ScrollPopup")) c->free();
    }
    core::Global* global = nullptr;
    core::Game* game = nullptr;
    engine::CanvasItem* board_node = nullptr;
    QList<heroes::Hero*> party;
};

TEST_F(InventoryBarTest, TheStartingLootIsDealtRoundThePartyOnAFreshRunOnly) {
    // Two of the three heroes, so that the deal has to wrap round.
    global->Heroes = {party[0], party[1]};
    const size_t dealt_by_data = game->specialty_deck()->get_children().size();
    QList<engine::Node*> start;
    for (int i = 0; i < 6; ++i) {
        auto* c = new loot::Loot;
        c->set_name(QStringLiteral("Card%1").arg(i));
        c->type = "Weapon";
        // Card2 stays out of the group and must remain in the deck, which accounts for the one
        // extra card in the last check.
        if (i != 2) {
            c->add_to_group("start");
            start.append(c);
        }
        game->specialty_deck()->add_child(c);
    }
    make_bar(false);
    advance(0.1);
    EXPECT_EQ(party[0]->inventory()->get_children().size(), 0u);
    // A board rebuilt from a save: the run is marked initialized before it enters.
    global->initialized = true;
    make_bar(true);
    advance(0.5);
    EXPECT_EQ(party[0]->inventory()->get_children().size(), 0u);
    global->initialized = false;
    make_bar(true);
    advance(0.5);
    const auto& a = party[0]->inventory()->get_children();
    const auto& b = party[1]->inventory()->get_children();
    // Five cards dealt in turn to two heroes: the first gets Card0, Card3 and Card5, the second
    // Card1 and Card4.
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0], start[0]);
    EXPECT_EQ(b[0], start[1]);
    EXPECT_EQ(a[1], start[2]);
    EXPECT_EQ(b[1], start[3]);
    EXPECT_EQ(a[2], start[4]);
    EXPECT_EQ(game->specialty_deck()->get_children().size(), dealt_by_data + 1);
}

TEST_F(InventoryBarTest, SlotsFollowTheLayoutAndTheIconExpandsOneSlotAtATime) {
    InventoryBar* bar = make_bar(false);
    QList<loot::Loot*> weapons;
    // Four, three, two and one cards, the same spread as in the first layout test, so its widths
    // apply here.
    for (int i = 0; i < 4; ++i) weapons.append(card(party[0], "Weapon", QStringLiteral("Sword%1").arg(i)));
    for (int i = 0; i < 3; ++i) card(party[0], "Armor", QStringLiteral("Mail%1").arg(i));
    card(party[0], "Potion", "Tonic");
    card(party[0], "Potion", "Elixir");
    card(party[0], "Scroll", "Ward");
    lay_out(bar);
    close_popups();
    InventorySlot* weapon = bar->slot_for("Weapon");
    InventorySlot* armour = bar->slot_for("Armor");
    EXPECT_EQ(weapon->get_size().width(), 84 + 153 + 3 * 32);
    EXPECT_EQ(bar->slot_for("Treasure")->get_size().width(), 84);
    // Each further card shows a strip beside the first.
    const double x0 = weapon->get_global_position().x() + 84 - 9;
    for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(weapons[c]->get_global_position().x(), x0 + c * 32) << c;

    // An offset of 40 lies on the icon, left of where the cards begin, so the slot gets the click
    // and not a card.
    click_at(weapon->get_global_position() + QPointF(40, 100));
    ASSERT_TRUE(run_until([&] { return !bar->is_laying_out(); }, 2.0));
    EXPECT_TRUE(weapon->selected);
    EXPECT_EQ(weapon->get_size().width(), 84 + 4 * 153);
    // The position is read again, as the expanded weapon slot has changed the layout.
    click_at(armour->get_global_position() + QPointF(40, 100));
    ASSERT_TRUE(run_until([&] { return !bar->is_laying_out(); }, 2.0));
    EXPECT_FALSE(weapon->selected);
    EXPECT_TRUE(armour->selected);
    EXPECT_EQ(armour->get_size().width(), 84 + 3 * 153);
    // A second click on the expanded slot collapses it without expanding another.
    click_at(armour->get_global_position() + QPointF(40, 100));
    ASSERT_TRUE(run_until([&] { return !bar->is_laying_out(); }, 2.0));
    EXPECT_FALSE(armour->selected);
    EXPECT_EQ(armour->get_size().width(), 84 + 153 + 2 * 32);
}

TEST_F(InventoryBarTest, AViewedCardWaitsForTheNextLayoutAndAnUnknownTypeIsLeftOut) {
    InventoryBar* bar = make_bar(false);
    loot::Loot* first = card(party[0], "Weapon", "Sword");
    loot::Loot* viewed = card(party[0], "Weapon", "Axe");
    card(party[0], "Relic", "Idol");
    lay_out(bar);
    close_popups();
    // The Relic card has no slot: the layout reports one error and still places the others.
    EXPECT_EQ(take_errors().size(), 1);
    const QPointF axe_at = viewed->get_global_position();
    first->set_idle_position(QPointF());
    // Expanding moves the axe; while it is being read it stays where it is.
    const engine::Task<> view = viewed->enlarge_card();
    advance(0.5);
    ASSERT_TRUE(viewed->is_card_enlarged());
    // Expanded, the axe belongs 153 right of the sword instead of 32.
    bar->slot_for("Weapon")->set_selected(true);
    lay_out(bar);
    EXPECT_TRUE(global->game_log.contains("Skipped placing Axe because it's being viewed"));
    const engine::Task<> back = viewed->unenlarge_card();
    advance(0.5);
    // Closing the view returns the card to its old place; only the next layout moves it.
    EXPECT_EQ(viewed->get_global_position(), axe_at);
    lay_out(bar);
    EXPECT_DOUBLE_EQ(viewed->get_global_position().x(),
                     bar->slot_for("Weapon")->get_global_position().x() + 84 - 9 + 153);
    // The Relic card is still held during the later layouts, so any error lines they left are
    // taken here.
    take_errors();
}

TEST_F(InventoryBarTest, TheExpandHintComesAtTheFirstLayoutThatFits) {
    add<frontend::Hints>(global, "Hints");
    int hints = 0;
    // Counts popups as they enter, so one that is closed later still counts.
    QObject::connect(global, &engine::Node::child_entered_tree, [&](engine::Node* n) {
        if (n->inherits("core::ScrollPopup")) ++hints;
    });
    InventoryBar* bar = make_bar(false);
    // Twelve weapons expanded overflow the bar: no hint yet.
    for (int i = 0; i < 12; ++i) card(party[0], "Weapon", QStringLiteral("Sword%1").arg(i));
    bar->slot_for("Weapon")->set_selected(true);
    lay_out(bar);
    EXPECT_EQ(hints, 0);
    EXPECT_TRUE(bar->layout().overflow);
    // Collapsed, nothing is stacked beyond a strip: the hint comes, once.
    bar->slot_for("Weapon")->set_selected(false);
    lay_out(bar);
    close_popups();
    // With the popup gone, a further layout that fits must not bring a second one.
    lay_out(bar);
    EXPECT_EQ(hints, 1);
    EXPECT_TRUE(bar->hint_given);
}

TEST_F(InventoryBarTest, CardsOfASlainMonsterGoOnlyToTheHeroesItCredits) {
    InventoryBar* bar = make_bar(false);
    auto* offered = add<loot::Loot>(board_node, "Spoils");
    offered->heroes = {0, 2};
    party[2]->health = 0;
    // Hero 0 is credited and alive, hero 1 is not credited, and hero 2 is credited but has no
    // health left.
    for (const auto& [active, yes] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, false}}) {
        bar->ah = active;
        EXPECT_EQ(bar->on_Loot_use_target(offered), yes) << active;
    }
    // An empty list restricts nobody, so hero 1, refused above, is now accepted.
    offered->heroes.clear();
    bar->ah = 1;
    EXPECT_TRUE(bar->on_Loot_use_target(offered));
}

// The "Inventory" hint: the first press on one of the active hero's cards offers it once and lets go
// of every card; with hints off or the hint given, nothing is hooked.
TEST_F(InventoryBarTest, TheInventoryHintComesAtTheFirstPressOnAHeldCard) {
    add<frontend::Hints>(global, "Hints");
    int hints = 0;
    QObject::connect(global, &engine::Node::child_entered_tree, [&](engine::Node* n) {
        if (n->inherits("core::ScrollPopup")) ++hints;
    });
    InventoryBar* bar = make_bar(false);
    root()->move_child(board_node, 0);  // the bar stands under the cards it lays out, as on the board
    bar->hint_given = true;             // the "Expand" hint is another test's
    loot::Loot* sword = card(party[0], "Weapon", "Sword");
    loot::Loot* helm = card(party[0], "Armor", "Helm");
    loot::Loot* rope = card(party[1], "Equipment", "Rope");
    for (loot::Loot* c : {sword, helm, rope}) c->set_size(QSizeF(600, 840));  // something to press on
    global->ALL_HINTS_OFF = true;
    bar->_update_active_hero(0);
    ASSERT_TRUE(run_until([&] { return !bar->is_laying_out(); }, 2.0));
    click(sword);
    EXPECT_EQ(hints, 0);
    global->ALL_HINTS_OFF = false;
    // Switching away and back makes hero 0 active again with hints on, so the cards passed over
    // before are hooked this time.
    bar->_update_active_hero(1);
    bar->_update_active_hero(0);
    ASSERT_TRUE(run_until([&] { return !bar->is_laying_out(); }, 2.0));
    click(helm);
    EXPECT_EQ(hints, 1);
    close_popups();
    // The helm's press brought the hint, so the sword must have been let go as well.
    click(sword);
    bar->_hookup_inventory(party[1]);  // given now: not hooked again
    bar->_update_active_hero(1);
    ASSERT_TRUE(run_until([&] { return !bar->is_laying_out(); }, 2.0));
    click(rope);
    EXPECT_EQ(hints, 1);
}

}  // namespace
