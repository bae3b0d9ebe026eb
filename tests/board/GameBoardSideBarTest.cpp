// The board's side bar and its card viewer: the grid that shows the copies largest, the colour
// filter, and a viewer opened from a stack through the real input path.
#include <gtest/gtest.h>

#include "board/SideBar.h"
#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "engine/Area.h"
#include "engine/AudioServer.h"
#include "engine/SceneRegistry.h"
#include "rooms/Room.h"
#include "support/RunInPlay.h"
#include "support/World.h"

namespace {

using board::ViewCards;

TEST(ViewCardsGrid, TheCandidateWithTheLargestScaleWinsAndFewerCellsBreakTies) {
    struct Case {
        int n;
        int cols, rows;
        double scale;
    };
    const QSizeF card(600, 825), area(1920, 1080);
    const Case cases[] = {
        {0, 0, 0, 0.0},             // nothing to lay out
        {1, 1, 1, 1080.0 / 825},    // one copy as large as fits
        {7, 4, 2, 1080.0 / 1650},   // 4x2 beats 5x2 (smaller) and 7x1
        {12, 6, 2, 1920.0 / 3600},  // 6x2 twice among the candidates; 5x3 smaller
        {40, 10, 4, 1920.0 / 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const ViewCards::Grid g = ViewCards::choose_grid(c.n, card, area);
        EXPECT_EQ(g.cols, c.cols);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_NEAR(g.scale, c.scale, 1e-9);
        if (c.n > 0) {
            EXPECT_GE(g.cols * g.rows, c.n);
        }
    }
}

// The status is a set of colour bits. A colour that is off is added: 8 with blue gives 9. A colour
// that is on among others becomes the only one: 9 with red gives 8. The only colour left on,
// pressed again, brings back ALL, so the status never becomes empty.
TEST(ViewCardsGrid, APressKeepsOnlyThatColourOrBringsAllBackAndNeverTurnsAllOff) {
    const int red = 8, blue = 1;
    const int cases[][3] = {{ViewCards::ALL, red, red},
                            {red, red, ViewCards::ALL},
                            {red, blue, red | blue},
                            {red | blue, red, red}};
    for (const auto& c : cases) EXPECT_EQ(ViewCards::pressed_status(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

// A run without heroes. A failed ASSERT in SetUp keeps the test body from running, so the tests
// use g and game without checking them again.
class SideBarWorld : public testing_support::World {
protected:
    core::Global* g = nullptr;
    core::Game* game = nullptr;
    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
        game = testing_support::start_run(root(), g);
        ASSERT_NE(game, nullptr);
        g->HINTS_ON = false;
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        World::TearDown();
    }
    // The colour is the card's own type and is independent of the deck it is put in, which lets a
    // red room lie on the discard pile.
    rooms::Room* room_card(core::Deck* deck, const QString& name, const QString& colour) {
        auto* r = qobject_cast<rooms::Room*>(engine::SceneRegistry::instance(QStringLiteral("Global/Room")));
        r->set_name(name);
        r->title = name;
        r->type = colour;
        deck->add_child(r);
        core::hide_card(r);
        return r;
    }
};

// Each deck's children are copied into a vector before they are freed, because freeing a card
// takes it out of the very list the loop would be walking.
TEST_F(SideBarWorld, TheRoomStackOpensAViewerOfWhatIsLeftFilteredByColour) {
    // Only the rooms this test deals: the game's own room cards are put away first.
    for (const char* colour : {"Red", "Yellow", "White", "Green", "Blue", "Purple", "Black"})
        if (engine::Node* deck = game->room_deck(QLatin1String(colour)))
            for (engine::Node* c :
                 std::vector<engine::Node*>(deck->get_children().begin(), deck->get_children().end()))
                c->free();
    room_card(game->room_deck(QStringLiteral("Red")), QStringLiteral("Ossuary"), QStringLiteral("Red"));
    room_card(game->room_deck(QStringLiteral("Blue")), QStringLiteral("Cistern"), QStringLiteral("Blue"));
    // Black is the colour of the level exits. Stair must stay out of the viewer, so four cards are
    // dealt but three are expected.
    room_card(game->room_deck(QStringLiteral("Black")), QStringLiteral("Stair"), QStringLiteral("Black"));
    room_card(game->discard(), QStringLiteral("Crypt"), QStringLiteral("Red"));
    g->initialized = true;  // only the board's pieces, no deal
    auto* board = qobject_cast<core::GameBoard*>(
        engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard")));
    ASSERT_NE(board, nullptr);
    root()->add_child(board);
    advance(1.0);
    auto* bar = board->get_node_as<board::SideBar>(QStringLiteral("SideBar"));
    // Called by hand: with the run marked as initialized, the board does not run its rectangle
    // handlers on entering the tree, and the bar would not have fitted itself.
    bar->_on_GameBoard_item_rect_changed();
    advance(0.1);
    EXPECT_TRUE(bar->slide_disabled);  // the fixed canvas holds the whole bar

    click(board->get_node_as<engine::CanvasItem>(QStringLiteral("SideBar/Room")));
    // The viewer hangs under the root, not under the board, so it is looked up there by name.
    auto* viewer = qobject_cast<ViewCards*>(root()->get_node_or_null(QStringLiteral("ViewCards")));
    ASSERT_NE(viewer, nullptr);
    advance(0.5);
    QStringList shown, greyed;
    for (engine::Node* c : viewer->cards()->get_children()) {
        auto* copy = qobject_cast<core::Card*>(c);
        ASSERT_NE(copy, nullptr);
        shown << copy->title;
        // Greying is done through the modulate colour, whose red channel is 255 when the card is
        // untinted; anything under 200 counts as greyed.
        if (copy->get_modulate().red() < 200) greyed << copy->title;
        EXPECT_EQ(copy->area2D() ? copy->area2D()->get_collision_mask() : 0u, 0u) << "only for looking at";
    }
    // Sorted because the order of the copies in the viewer is no part of this test.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Cistern", "Crypt", "Ossuary"}));  // no level exit
    EXPECT_EQ(greyed, QStringList{"Crypt"});
    EXPECT_EQ(viewer->selected().size(), 3u);
    // The decks' own cards never moved.
    EXPECT_EQ(game->room_deck(QStringLiteral("Red"))->get_child_count(), 1);

    click(viewer->get_node_as<engine::CanvasItem>(QStringLiteral("Buttons/Red")));
    // 8 is the red bit. The filter goes by colour and not by pile, so the greyed Crypt is selected
    // along with Ossuary.
    EXPECT_EQ(viewer->btn_status, 8);
    QStringList red;
    for (engine::CanvasItem* c : viewer->selected()) red << qobject_cast<core::Card*>(c)->title;
    red.sort();
    EXPECT_EQ(red, (QStringList{"Crypt", "Ossuary"}));
    click(viewer->get_node_as<engine::CanvasItem>(QStringLiteral("Buttons/Red")));
    EXPECT_EQ(viewer->btn_status, ViewCards::ALL);

    // A QPointer turns null when its object is destroyed, so it shows that Close frees the viewer
    // instead of just hiding it. The plain pointer must not be used after that.
    const QPointer<ViewCards> guard(viewer);
    click(viewer->get_node_as<engine::CanvasItem>(QStringLiteral("Close")));
    advance(0.1);
    EXPECT_TRUE(guard.isNull());
    take_errors();
}

TEST_F(SideBarWorld, ACopyInTheLootViewerStaysPutWhenDraggedAndNoCardIsLeftOnTheDragLayer) {
    auto* jerkin = qobject_cast<core::Card*>(
        engine::SceneRegistry::instance(QStringLiteral("Global/Loot/LeatherJerkin")));
    ASSERT_NE(jerkin, nullptr);
    game->discard()->add_child(jerkin);
    core::hide_card(jerkin);
    g->initialized = true;
    auto* board = qobject_cast<core::GameBoard*>(
        engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard")));
    ASSERT_NE(board, nullptr);
    root()->add_child(board);
    advance(1.0);

    click(board->get_node_as<engine::CanvasItem>(QStringLiteral("SideBar/Loot")));
    auto* viewer = qobject_cast<ViewCards*>(root()->get_node_or_null(QStringLiteral("ViewCards")));
    ASSERT_NE(viewer, nullptr);
    advance(0.5);
    // The copy is a different object from jerkin, so it can only be matched by title.
    core::Card* copy = nullptr;
    for (engine::Node* c : viewer->cards()->get_children())
        if (auto* card = qobject_cast<core::Card*>(c); card && card->title == jerkin->title) copy = card;
    ASSERT_NE(copy, nullptr);
    const QPointF at = copy->get_global_position();

    // Dragged over the hero panel, and the viewer closed while the card would be flying back.
    const QPointer<core::Card> guard(copy);
    drag(copy, at + QPointF(-300, 250));
    // Kept short on purpose: a card flying back would still be on its way after 0.05 s, so finding
    // the copy exactly at its old place shows that it never left.
    advance(0.05);
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(copy->get_parent(), static_cast<engine::Node*>(viewer->cards()));
    EXPECT_EQ(copy->get_global_position(), at);
    click(viewer->get_node_as<engine::CanvasItem>(QStringLiteral("Close")));
    advance(1.0);
    EXPECT_TRUE(guard.isNull());
    // The drag layer may not exist at all if nothing was ever lifted; a missing layer and an empty
    // one are both fine.
    const engine::Node* layer = root()->get_node_or_null(QStringLiteral("CardDragLayer"));
    EXPECT_TRUE(!layer || layer->get_child_count() == 0);
    // The viewer handled a copy only, so the real card is still on the discard pile.
    EXPECT_EQ(jerkin->get_parent(), static_cast<engine::Node*>(game->discard()));
    take_errors();
}

}  // namespace
