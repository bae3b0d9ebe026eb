#include <gtest/gtest.h>

#include <QSet>

#include "board/Map.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/AudioServer.h"
#include "engine/InputDispatcher.h"
#include "engine/SceneRegistry.h"
#include "support/World.h"

using namespace board;
using testing_support::World;

namespace {

// The profile as the hints see it: the keys shown so far.
class HintBook : public engine::Node {
    Q_OBJECT
public:
    QSet<QString> shown;
    Q_INVOKABLE bool has_hint(const QString& key) const { return shown.contains(key); }
    // Answers true only the first time a key is given and records it in the same step, so a second
    // call for that key reports false.
    Q_INVOKABLE bool do_hint(const QString& key) {
        if (shown.contains(key)) return false;
        shown.insert(key);
        return true;
    }
};

class SideBar : public engine::CanvasItem {
    Q_OBJECT
public:
    // A count and not a flag, so a second call after the right press would be noticed.
    int hints = 0;
    Q_INVOKABLE void show_hint() { ++hints; }
};

class MapHint : public World {
protected:
    core::Global* g = nullptr;
    HintBook* book = nullptr;
    SideBar* bar = nullptr;
    MapCard* card = nullptr;
    void SetUp() override {
        World::SetUp();
        // The audio server is shared by the whole process, so it is reset before and after each
        // test to keep sounds from one out of the next.
        engine::AudioServer::get().reset();
        g = new core::Global;
        root()->add_child(g);
        book = add<HintBook>(g, "PlayerData");
        auto* board = add<engine::CanvasItem>(root(), "GameBoard");
        bar = add<SideBar>(board, "SideBar");
        card = qobject_cast<MapCard*>(engine::SceneRegistry::instance("Global/Maps/Map3"));
        card->set_position(QPointF(600, 100));
        card->show();
        board->add_child(card);
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        World::TearDown();
    }
    // A point on the parchment clear of every room.
    QPointF on_parchment() const { return card->to_global(QPointF(300, 150)); }
    void press(Qt::MouseButton b) {
        input().mouse_press(on_parchment(), b);
        input().mouse_release(on_parchment(), b);
        // Gives the card frames in which to react before the test looks for a popup.
        advance(0.2);
    }
    static core::ScrollPopup* popup_under(engine::Node* n) {
        for (engine::Node* c : n->get_children())
            if (auto* p = qobject_cast<core::ScrollPopup*>(c)) return p;
        return nullptr;
    }
};

}  // namespace

TEST_F(MapHint, TheFirstPressShowsTheMapHintOnceThePrimaryHintWasSeenAndTheSideBarFollows) {
    book->shown = {"Primary"};
    // The book lacks "DungeonMap" at this point, so the card must come out of the reset with its
    // hint still to give.
    card->_reset_hint();
    EXPECT_FALSE(card->hint_given);
    press(Qt::LeftButton);
    core::ScrollPopup* popup = popup_under(g);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->popup_exclusive);
    EXPECT_EQ(popup->get_text(), g->get_hint("DungeonMap"));
    EXPECT_TRUE(card->hint_given);
    EXPECT_TRUE(book->shown.contains("DungeonMap"));
    EXPECT_EQ(bar->hints, 0);  // only once the parchment is gone
    popup->close();
    // The side bar's turn comes after the parchment has closed, which takes some frames; before
    // the close its count was still 0.
    advance(1.0);
    EXPECT_EQ(bar->hints, 1);
    // A right press shows the same text again, as a plain parchment that does not hold the game.
    press(Qt::RightButton);
    core::ScrollPopup* again = popup_under(g);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->popup_exclusive);
    EXPECT_EQ(again->get_text(), g->get_hint("DungeonMap"));
    EXPECT_EQ(bar->hints, 1);
}

// The book starts empty, without "Primary". The press then uses up the map hint silently: no popup
// appears, but the key is recorded.
TEST_F(MapHint, BeforeThePrimaryHintTheMapHintIsRecordedWithoutShowing) {
    card->_reset_hint();
    press(Qt::LeftButton);
    EXPECT_EQ(popup_under(g), nullptr);
    EXPECT_TRUE(book->shown.contains("DungeonMap"));
    // A map card laid later knows the hint is taken care of.
    card->_reset_hint();
    EXPECT_TRUE(card->hint_given);
}

#include "MapHintTest.moc"
