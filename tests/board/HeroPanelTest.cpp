// The hero panel: its tabs, links, the hero slot and the drops they take.
#include <gtest/gtest.h>

#include "board/HeroPanelFixture.h"
#include "board/HeroSlot.h"
#include "board/HeroTab.h"
#include "board/StatBox.h"
#include "board/XPToken.h"
#include "core/ScrollPopup.h"
#include "engine/Area.h"
#include "engine/InputDispatcher.h"
#include "engine/Label.h"
#include "engine/SceneRegistry.h"
#include "heroes/HeroChecks.h"

using namespace panel_fixture;

namespace {

// Adds nothing to PanelWorld and only gives these tests a suite name of their own; the party, the
// panel, the board and the rooms come from the fixture.
class HeroPanelTest : public PanelWorld {};

// Three heroes fill tabs 0 to 2, which leaves tab 3 as the one without an owner. Visibility and
// drops are checked apart, because a tab takes drops through its hero_drop area: a hidden tab that
// kept its layer bit could still be found by a dragged card.
TEST_F(HeroPanelTest, OnlyPartyTabsShowAndTakeDrops) {
    make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue"), QStringLiteral("Sorceress")});
    start_panel();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(panel->tab(i)->is_visible()) << i;
        EXPECT_EQ(panel->tab(i)->hero_drop()->get_collision_layer(), core::UseBit::HeroTab) << i;
    }
    EXPECT_FALSE(panel->tab(3)->is_visible());
    EXPECT_EQ(panel->tab(3)->hero_drop()->get_collision_layer(), 0u);
    // The start made hero 0 active: its tab is lit and its figures are shown.
    EXPECT_TRUE(panel->tab(0)->highlight()->is_visible());
    EXPECT_FALSE(panel->tab(1)->highlight()->is_visible());
    // The figures are compared with the hero's own values and not with fixed numbers, so the test
    // holds whatever health and av the hero is dealt.
    const heroes::Hero* a = qobject_cast<heroes::Hero*>(global->Heroes[0].data());
    EXPECT_EQ(box<board::Health>(QStringLiteral("Health"))->amount()->get_text(), QString::number(a->health));
    EXPECT_EQ(box<board::AV>(QStringLiteral("AV"))->current()->get_text(), QString::number(a->av));
}

// Builds its own panel and does not call start_panel, since the point is a panel that has the root
// as its parent and no board around it.
TEST_F(HeroPanelTest, APanelShownByItselfGoesFirstUnderTheRoot) {
    make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue")});
    // A sibling added earlier, so that the panel cannot be at index 0 just by being the last child
    // of an otherwise empty root.
    add<engine::Node>(root(), "Before");
    auto* alone = qobject_cast<board::Heroes*>(engine::SceneRegistry::instance(QStringLiteral("GameBoard/Heroes")));
    ASSERT_NE(alone, nullptr);
    root()->add_child(alone);
    // add_child puts the panel behind "Before"; the move to the front comes only while frames run,
    // so both states are checked, before and after advance.
    EXPECT_NE(root()->get_child(0), alone);
    advance(0.1);
    EXPECT_EQ(root()->get_child(0), alone);
    EXPECT_TRUE(alone->tab(0)->highlight()->is_visible());  // and starts as on the board
}

// Runs a table of cases against on_Loot_use_target. Tab 0 belongs to the active hero a, who owns
// the inventory cards, and tab 1 to h, the hero who would receive them. Neighbouring rows mostly
// differ in one condition, so a failure points to the rule that broke.
TEST_F(HeroPanelTest, TabRules) {
    auto party =
        make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue"), QStringLiteral("Sorceress")});
    start_panel();
    heroes::Hero *a = party[0], *h = party[1];
    auto* offer = new OfferingRoom;
    board->add_child(offer);
    auto* elsewhere = new MapRoom;
    game->add_child(elsewhere);
    auto* trading = new engine::Node;
    trading->add_to_group(QStringLiteral("trading"));
    game->add_child(trading);
    auto* token = new DamageToken;
    game->add_child(token);
    auto* die = new engine::Node;
    game->add_child(die);

    // The card is a factory and not a pointer because the loop frees each card after its row, and
    // because it has to be made after that row's setup has run.
    struct Row {
        const char* what;
        std::function<loot::Loot*()> card;
        std::function<void()> setup;
        int tab;
        bool want;
    };
    // The inner lambda copies title, groups and a. The parameters of the outer lambda are gone by
    // the time a row calls the inner one, so capturing them by reference would leave it reading
    // dead objects.
    auto inv = [&](const QString& title, QStringList groups = {}) {
        return [=, this]() { return make_loot(a->inventory(), title, groups); };
    };
    // Both heroes stop resting, which is what turns the accepted Dagger of "resting in one room"
    // into the refused one of "busy, plain card".
    auto busy = [&]() { a->resting = h->resting = false; };
    const std::vector<Row> rows = {
        {"own tab, own card", inv(QStringLiteral("Dagger")), [] {}, 0, false},
        {"own tab, card a room offers", [&] { return make_loot(offer, QStringLiteral("Dagger")); }, [] {}, 0,
         true},
        {"a room that refuses", [&] { return make_loot(offer, QStringLiteral("Dagger")); },
         [&] { offer->allow = false; }, 1, false},
        {"skill", inv(QStringLiteral("Bash"), {QStringLiteral("Skill")}), [] {}, 1, false},
        {"resting in one room", inv(QStringLiteral("Dagger")), [] {}, 1, true},
        {"another room", inv(QStringLiteral("Dagger")), [&] { h->set_maproom(elsewhere); }, 1, false},
        {"busy, plain card", inv(QStringLiteral("Dagger")), busy, 1, false},
        {"busy, trading room", inv(QStringLiteral("Dagger")),
         [&] {
             // Still busy, but resolving a node in the "trading" group: the plain Dagger refused
             // in the row above is accepted again.
             busy();
             h->set_resolving(trading);
         },
         1, true},
        {"busy, henchman", inv(QStringLiteral("Porter"), {QStringLiteral("Henchmen")}), busy, 1, true},
        {"henchman while rolling", inv(QStringLiteral("Porter"), {QStringLiteral("Henchmen")}),
         [&] {
             // A henchman may change hands while the heroes are busy, as the row above shows, yet
             // a die being rolled by the receiving hero overrules that.
             busy();
             h->set_rolling_d10(die);
         },
         1, false},
        {"healing scroll in a fight", inv(QStringLiteral("Healing Scroll")), busy, 1, true},
        {"shield scroll, no pending token", inv(QStringLiteral("Shield Scroll")), busy, 1, false},
        {"shield scroll, blockable token", inv(QStringLiteral("Shield Scroll")),
         [&] {
             // The scroll is accepted only with a token pending on the receiving hero h; the row
             // above has the same card and the same busy heroes, but no token.
             busy();
             h->set_taking_damage(token);
         },
         1, true},
        {"shield scroll, token refuses", inv(QStringLiteral("Shield Scroll")),
         [&] {
             // A pending token is not enough by itself: with blockable false the answer turns back
             // to a refusal. The loop sets the flag to true again for later rows.
             busy();
             token->blockable = false;
             h->set_taking_damage(token);
         },
         1, false},
    };
    // Every piece of state that a setup may touch is put back first, including the flags on the
    // shared offer and token, so no row depends on the ones before it. A new setup that changes
    // something else needs its reset added here.
    for (const Row& row : rows) {
        a->resting = h->resting = true;
        h->set_maproom(room);
        h->set_resolving(nullptr);
        h->set_rolling_d10(nullptr);
        h->set_taking_damage(nullptr);
        offer->allow = true;
        token->blockable = true;
        // Setup comes before the card is built and the tab is asked, so the reset values above are
        // already overridden when the rule is evaluated.
        row.setup();
        loot::Loot* card = row.card();
        EXPECT_EQ(panel->tab(row.tab)->on_Loot_use_target(card), row.want) << row.what;
        // Freed at once so that cards from earlier rows do not pile up in the inventory or under
        // the offering room.
        card->free();
    }
}

TEST_F(HeroPanelTest, CreditedLootGoesOnlyToLivingCreditedHeroes) {
    auto party =
        make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue"), QStringLiteral("Sorceress")});
    start_panel();
    auto* monster = new engine::CanvasItem;
    board->add_child(monster);
    loot::Loot* card = make_loot(monster, QStringLiteral("Dagger"));
    // The list holds hero numbers: with {1}, tab 1 accepts the card and tab 2 refuses it, although
    // both heroes are alive and in the party.
    card->heroes = {1};
    EXPECT_TRUE(panel->tab(1)->on_Loot_use_target(card));
    EXPECT_FALSE(panel->tab(2)->on_Loot_use_target(card));
    // Card and credit stay the same, so the refusal that follows can only come from the hero's
    // health being 0.
    party[1]->health = 0;
    EXPECT_FALSE(panel->tab(1)->on_Loot_use_target(card));
}

// A card a room offers, dragged onto a tab, is taken through the room.
TEST_F(HeroPanelTest, DraggedOfferGoesThroughTheRoom) {
    make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue")});
    start_panel();
    auto* offer = new OfferingRoom;
    board->add_child(offer);
    loot::Loot* card = make_loot(offer, QStringLiteral("Dagger"));
    card->set_scale(QPointF(0.28, 0.28));
    card->set_position(QPointF(1200, 300));
    core::show_card(card);
    advance(0.1);
    // TabRules asks the tab directly; here the card travels by a drag, so the drop area and the
    // handling after acceptance are exercised too.
    drag_onto(card, panel->tab(1));
    advance(0.5);
    // Exactly 1, so a room told twice about a single drop would fail as well as one never told.
    EXPECT_EQ(offer->told, 1);
    EXPECT_FALSE(card->is_visible());
}

// Works like TabRules, with a reset, a setup, a fresh card and a question for each row, but asks
// the active hero's slot. All rows use inventory cards, and the skill checks after the loop reuse
// the same slot.
TEST_F(HeroPanelTest, SlotRules) {
    auto party = make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue")});
    start_panel();
    heroes::Hero* a = party[0];
    auto* combat = new Combat;
    game->add_child(combat);
    board::HeroSlot* slot = panel->hero_slot();
    struct Row {
        const char* what;
        QString title;
        QStringList groups;
        std::function<void()> setup;
        bool want;
    };
    // Membership of this group marks a card as meant for the slot; the Dagger row leaves it out
    // and is refused even while the hero rests.
    const QStringList usable = {QStringLiteral("target_HeroSlot")};
    // The hero's value in the first ability of its order, read from the hero so that the skill
    // limits below fit whichever hero is dealt.
    const int primary = a->stat(a->ability_order.value(0));
    const std::vector<Row> rows = {
        {"gear while resting", QStringLiteral("Camping Gear"), usable, [] {}, true},
        {"gear away from rest", QStringLiteral("Camping Gear"), usable, [&] { a->resting = false; }, false},
        {"gear on a safe room", QStringLiteral("Camping Gear"), usable,
         [&] {
             // Not resting, as in the refused row above, so the acceptance here comes from the
             // room being safe.
             a->resting = false;
             room->safe = true;
         },
         true},
        {"gear in a fight", QStringLiteral("Camping Gear"), usable, [&] { a->set_fighting(combat); }, false},
        {"not a slot card", QStringLiteral("Dagger"), {}, [] {}, false},
        {"slot card, dead hero", QStringLiteral("Potion"), usable, [&] { a->health = 0; }, false},
    };
    // Kept because the dead hero row sets health to 0, and each row has to start with a living
    // hero.
    const int health = a->health;
    for (const Row& row : rows) {
        a->resting = true;
        room->safe = false;
        a->set_fighting(nullptr);
        a->health = health;
        row.setup();
        loot::Loot* card = make_loot(a->inventory(), row.title, row.groups);
        EXPECT_EQ(slot->on_Loot_use_target(card), row.want) << row.what;
        card->free();
    }
    // The last row leaves the hero dead, and the loop resets only at the start of a row, so
    // without this line the skill would be refused for the wrong reason.
    a->health = health;
    // A skill whose minimum the primary ability misses is refused; one it reaches is taken.
    loot::Loot* skill =
        make_loot(a->inventory(), QStringLiteral("Cleave"), {QStringLiteral("Skill"), usable[0]});
    // The smallest minimum that is out of reach: with a primary value of 9 the skill asks for 10
    // and is refused. A larger gap would miss an off-by-one in the comparison.
    skill->minimum = primary + 1;
    EXPECT_FALSE(slot->on_Loot_use_target(skill));
    skill->minimum = 1;
    EXPECT_TRUE(slot->on_Loot_use_target(skill));
}

// One card is asked about twice, accepted first and refused once enlarged, so the refusal cannot
// come from its title, groups or the room offering it.
TEST_F(HeroPanelTest, EnlargedCardIsRefusedByTheSlot) {
    auto party = make_party({QStringLiteral("Crusader")});
    start_panel();
    auto* offer = new OfferingRoom;
    board->add_child(offer);
    loot::Loot* card = make_loot(offer, QStringLiteral("Potion"), {QStringLiteral("target_HeroSlot")});
    EXPECT_TRUE(panel->hero_slot()->on_Loot_use_target(card));
    card->enlarge_card();
    // Enlarging takes time; the assertion after the wait makes sure the card has reached that
    // state before the slot is asked again.
    advance(0.5);
    ASSERT_TRUE(card->is_card_enlarged());
    EXPECT_FALSE(panel->hero_slot()->on_Loot_use_target(card));
}

TEST_F(HeroPanelTest, LinksFollowMapRooms) {
    auto party =
        make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue"), QStringLiteral("Sorceress")});
    auto* elsewhere = new MapRoom;
    game->add_child(elsewhere);
    // Moved before the panel starts, so the first drawing of the links already has one hero in the
    // active hero's room and one outside it.
    party[2]->set_maproom(elsewhere);
    start_panel();
    // Same room but another group gives "Unlinked", which a press can change; another room gives
    // "Nolink" with the tab drawn at half brightness.
    EXPECT_EQ(panel->tab(1)->link_mark(), QStringLiteral("Unlinked"));
    EXPECT_EQ(panel->tab(2)->link_mark(), QStringLiteral("Nolink"));
    EXPECT_EQ(panel->tab(2)->get_modulate(), QColor::fromRgbF(0.5, 0.5, 0.5));

    // A press on the "Nolink" tab must leave the groups apart. The presses on tab 1 after it link
    // on the first and unlink on the second.
    click(panel->tab(2)->link_button());
    EXPECT_NE(party[2]->group, party[0]->group);
    click(panel->tab(1)->link_button());
    EXPECT_EQ(party[1]->group, party[0]->group);
    EXPECT_EQ(panel->tab(1)->link_mark(), QStringLiteral("Linked"));
    click(panel->tab(1)->link_button());
    EXPECT_NE(party[1]->group, party[0]->group);
    // The active hero alone: its own button links everyone living in its room.
    click(panel->tab(0)->link_button());
    // The Rogue joins because it shares the room, while the Sorceress, still elsewhere, keeps a
    // group of her own.
    EXPECT_EQ(party[1]->group, party[0]->group);
    EXPECT_NE(party[2]->group, party[0]->group);
}

TEST_F(HeroPanelTest, DeadHeroShowsTheSkullWithoutButtons) {
    auto party = make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue")});
    start_panel();
    party[1]->health = 0;
    // Health was written straight to the hero, so the panel is told to refresh before its tab is
    // read.
    panel->_update_active_hero(0);
    board::HeroTab* t = panel->tab(1);
    EXPECT_EQ(t->portrait()->get_texture_path(), QLatin1String(board::HeroTab::SKULL));
    EXPECT_FALSE(t->link_button()->is_visible());
    EXPECT_FALSE(t->fight_button()->is_visible());
}

// Breaking free starts a check of its own: only a press the party allows starts it, and never
// while the hero already waits on damage.
TEST_F(HeroPanelTest, PressOnEnsnaredTabBreaksFreeOnlyWhenAllowed) {
    // Three presses on the same tab, each lifting one obstacle: first the party refuses the pick,
    // then the pick succeeds but damage is pending, and finally nothing stands in the way. The die
    // on the hero shows whether the check has begun.
    auto party = make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue")});
    start_panel();
    heroes::Hero* snared = party[1];
    snared->is_ensnared = true;
    auto* combat = new Combat;
    game->add_child(combat);
    snared->set_fighting(combat);
    panel->_update_active_hero(0);
    EXPECT_TRUE(panel->tab(1)->status_effects()->is_visible());
    EXPECT_EQ(panel->tab(1)->tipbox()->tooltip, board::HeroTab::ENSNARED_TIP);

    // In a fight, a hero of another group may not be picked.
    party[0]->resting = false;
    // Both results matter: the active hero stays 0 and no die appears, so a refused pick must not
    // start the struggle as a side effect.
    click(panel->tab(1));
    EXPECT_EQ(global->active_hero, 0);
    EXPECT_EQ(snared->get_rolling_d10(), nullptr);

    // Allowed, but the hero still waits on damage: picked, not yet struggling.
    party[1]->group = party[0]->group;
    // A shared group now allows the pick, which leaves the pending token as the one thing holding
    // back the check.
    auto* token = new DamageToken;
    game->add_child(token);
    snared->set_taking_damage(token);
    click(panel->tab(1));
    EXPECT_EQ(global->active_hero, 1);
    EXPECT_EQ(snared->get_rolling_d10(), nullptr);

    // The hero is already active from the previous press, so this also shows that pressing the
    // active hero's own tab can start the check.
    snared->set_taking_damage(nullptr);
    click(panel->tab(1));
    advance(0.1);
    EXPECT_NE(snared->get_rolling_d10(), nullptr);
}

TEST_F(HeroPanelTest, FightButtonNeverShowsInSingleCombat) {
    auto party = make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue")});
    start_panel();
    auto* combat = new Combat;
    game->add_child(combat);
    // Every hero gets the same combat, so the active tab and the other tab are both in a position
    // to show the button, and neither may.
    for (heroes::Hero* h : party) h->set_fighting(combat);
    panel->_update_active_hero(0);
    EXPECT_FALSE(panel->tab(0)->fight_button()->is_visible());
    EXPECT_FALSE(panel->tab(1)->fight_button()->is_visible());
}

}  // namespace

namespace {

// The texts the panel's scene gives its parts reach the built widgets.
TEST_F(HeroPanelTest, SceneGivesTheTooltips) {
    // With a single hero, tab 2 has no owner; its tooltip must be there all the same, since the
    // text belongs to the scene and not to a hero.
    make_party({QStringLiteral("Crusader")});
    start_panel();
    EXPECT_FALSE(panel->tab(2)->tooltip.isEmpty());
    EXPECT_FALSE(panel->hero_slot()->tooltip.isEmpty());
    // Read through the property system because the boxes are of different classes. A missing
    // property yields an invalid QVariant, whose string is empty, so that fails the check too.
    for (const char* name : {"AV", "DMG", "XP", "Health", "Luck"})
        EXPECT_FALSE(panel->stat_box(QLatin1String(name))->property("tooltip").toString().isEmpty()) << name;
}

}  // namespace

namespace {

TEST_F(HeroPanelTest, HoveringATabShowsItsTooltipOnlyWithHints) {
    make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue")});
    start_panel();
    // Counts direct children only; each cast that succeeds adds 1, so a doubled tooltip shows up
    // as 2.
    auto tips = [](engine::Node* n) {
        int count = 0;
        for (engine::Node* c : n->get_children()) count += qobject_cast<core::ScrollPopup*>(c) != nullptr;
        return count;
    };
    board::HeroTab* t = panel->tab(1);
    // Two moves with frames between them: one to enter the tab and a small one within it.
    input().mouse_move(center_of(t));
    advance(0.1);
    input().mouse_move(center_of(t) + QPointF(2, 2));
    advance(0.1);
    EXPECT_EQ(tips(t), 0);
    // The pointer has to leave first, so that the second half begins with a fresh entry made after
    // hints were switched on.
    input().mouse_move(QPointF(1800, 1000));
    advance(0.1);
    global->HINTS_ON = true;
    input().mouse_move(center_of(t));
    advance(0.1);
    input().mouse_move(center_of(t) + QPointF(2, 2));
    advance(0.1);
    // One and not merely some: the second move inside the tab must not open another popup.
    EXPECT_EQ(tips(t), 1);
}

}  // namespace

namespace {

// Skill cards lie in the socket of their minimum, and only the active hero's show.
TEST_F(HeroPanelTest, SkillsLieInTheSocketOfTheirMinimum) {
    auto party = make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue")});
    start_panel();
    std::vector<loot::Loot*> cards;
    for (int minimum : {3, 5, 7}) {
        loot::Loot* c =
            make_loot(party[0]->skills(), QStringLiteral("Skill %1").arg(minimum), {QStringLiteral("Skill")});
        c->minimum = minimum;
        c->set_position(QPointF(5, 5));  // placed before: it flies to its socket
        c->mark_placed();
        cards.push_back(c);
    }
    // Shares minimum 3 with one of the active hero's cards, so it is hidden because of whose skill
    // it is and not for want of a socket.
    loot::Loot* other = make_loot(party[1]->skills(), QStringLiteral("Other"), {QStringLiteral("Skill")});
    other->minimum = 3;
    // Cards were added behind the panel's back; this refresh sends them to their sockets, and the
    // wait after it lets the flights end.
    panel->_update_active_hero(0);
    advance(0.5);
    for (loot::Loot* c : cards) {
        engine::Control* socket = panel->skill_slot(c->minimum);
        // The resting place is the socket's top left corner moved right by 2% of its width: a
        // socket at x 400 that is 100 wide puts its card at x 402.
        const QPointF want = socket->get_global_position() + QPointF(0.02 * socket->get_size().width(), 0);
        EXPECT_NEAR(c->get_global_position().x(), want.x(), 0.5) << c->minimum;
        EXPECT_NEAR(c->get_global_position().y(), want.y(), 0.5) << c->minimum;
        EXPECT_DOUBLE_EQ(c->get_scale().x(), board::Heroes::SKILL_SCALE);
        EXPECT_TRUE(c->is_visible());
    }
    EXPECT_FALSE(other->is_visible());
}

}  // namespace
