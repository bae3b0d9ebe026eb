// The bot's count of the game's cards: what it reports as lost, out of place or new, and which
// cards it does not count (copies in a viewer, look-only cards, monsters a room makes).
#include <gtest/gtest.h>

#include "board/SideBar.h"
#include "bot/Bot.h"
#include "core/Card.h"
#include "heroes/Monster.h"
#include "support/World.h"

namespace {

class CensusTest : public testing_support::World {
protected:
    core::Card* card(engine::Node* parent, const QString& title) {
        auto* c = add<core::Card>(parent, title);
        c->title = title;
        return c;
    }
    QString check() { return census.check(root()).join(QLatin1Char('\n')); }
    bot::Census census;
};

TEST_F(CensusTest, ReportsCardsLostMovedOutOrNewAndSkipsCopies) {
    engine::Node* deck = add<engine::Node>(root(), "Deck");
    auto* viewer = add<board::ViewCards>(root(), "Viewer");
    card(deck, "Kept");
    core::Card* freed = card(deck, "Freed");
    core::Card* taken = card(deck, "Taken");
    card(viewer, "Shown copy");
    census.take(root());
    EXPECT_EQ(census.size(), 3);
    EXPECT_EQ(check(), QString());

    // What a viewer shows, a look-only card and a monster made for a fight come and go freely.
    card(add<engine::Node>(viewer, "Row"), "Another copy");
    card(deck, "Look")->set_look_only();
    add<heroes::Monster>(deck, "Made");
    EXPECT_EQ(check(), QString());

    freed->free();
    deck->remove_child(taken);
    card(deck, "New");
    const QString wrong = check();
    EXPECT_TRUE(wrong.contains(QStringLiteral("card \"Freed\" was freed"))) << wrong.toStdString();
    EXPECT_TRUE(wrong.contains(QStringLiteral("card \"Taken\" is in no place"))) << wrong.toStdString();
    EXPECT_TRUE(wrong.contains(QStringLiteral("\"New\""))) << wrong.toStdString();
    EXPECT_TRUE(wrong.contains(QStringLiteral("appeared during the game"))) << wrong.toStdString();
    EXPECT_FALSE(wrong.contains(QStringLiteral("Kept")));
    // Asked again without a change of the tree, the same answer.
    EXPECT_EQ(check(), wrong);
    // The new card inside the viewer is a copy after all: no longer reported.
    deck->get_node(QStringLiteral("New"))->reparent(viewer);
    EXPECT_FALSE(check().contains(QStringLiteral("appeared")));
    deck->add_child(taken);
    EXPECT_EQ(check(), QStringLiteral("card \"Freed\" was freed: it left the game"));
}

}  // namespace
