#include <gtest/gtest.h>

#include <QPointer>

#include "core/ScrollPopup.h"
#include "engine/InputDispatcher.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "support/DrawWorld.h"

using core::ScrollPopup;
using testing_support::DrawWorld;

namespace {

// Long enough to need more than one line at the width of 720 used below.
const QString HINT = QStringLiteral(
    "Drag a loot card onto a hero to equip it. Cards dropped anywhere else go back to the hand.");

class ScrollPopupTest : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        // Stands in for the global object's audio setting.
        global = add<engine::Node>(root(), "Global");
        global->setProperty("AUDIO_LATENCY", 0.1);
    }
    // Text and position are set before the popup enters the tree. Leaving the position at its
    // default of (0, 0) asks for a centred popup, as PlacedOnScreen shows.
    ScrollPopup* popup(QPointF at = {}, const QString& text = HINT) {
        auto* p = new ScrollPopup;
        p->set_text(text, 720);
        p->set_position(at);
        root()->add_child(p);
        return p;
    }
    engine::Node* global = nullptr;
};

TEST_F(ScrollPopupTest, SizedFromItsTextAndDrawnOnTop) {
    ScrollPopup* p = popup();
    EXPECT_EQ(p->get_z_index(), ScrollPopup::Z_ORDER);
    EXPECT_EQ(p->get_text(), HINT);
    const QSizeF text = p->label()->get_size();
    EXPECT_LE(text.width(), 720);
    EXPECT_GT(p->label()->get_line_count(), 1);  // wrapped at the maximum width
    EXPECT_DOUBLE_EQ(p->body_size().width(), text.width() + 2 * ScrollPopup::PAD_X);
    EXPECT_DOUBLE_EQ(p->body_size().height(), text.height() + 2 * ScrollPopup::PAD_Y);
    ScrollPopup* short_one = popup({}, "Hi");
    EXPECT_LT(short_one->body_size().width(), p->body_size().width());
    advance(1.0);
}

TEST_F(ScrollPopupTest, UnrollsAfterTheAudioLatency) {
    ScrollPopup* p = popup();
    // 0.05 is still inside the latency of 0.1, so nothing has opened. The next step brings the
    // total to 0.15, which is 0.05 into the unrolling.
    advance(0.05);
    EXPECT_EQ(p->get_unroll(), 0.0);
    EXPECT_EQ(p->get_size().width(), 0.0);
    advance(0.1);
    EXPECT_GT(p->get_unroll(), 0.0);
    EXPECT_LT(p->get_unroll(), 1.0);
    advance(ScrollPopup::UNROLL_SECONDS);
    EXPECT_TRUE(p->is_unrolled());
    EXPECT_DOUBLE_EQ(p->get_size().width(), p->body_size().width());

    // Changed before the second popup is made, so that one starts with no latency.
    global->setProperty("AUDIO_LATENCY", 0.0);
    ScrollPopup* q = popup();
    advance(0.05);  // the next frame, not the latency
    EXPECT_GT(q->get_unroll(), 0.0);
}

TEST_F(ScrollPopupTest, PlacedOnScreen) {
    const double W = 1920, H = 1080;
    ScrollPopup* centred = popup();
    ScrollPopup* corner = popup(QPointF(1800, 1000));
    ScrollPopup* middle = popup(QPointF(300, 200));
    // 26 characters repeated 400 times make 10,400, which wraps to a text taller than the screen.
    ScrollPopup* huge = popup(QPointF(500, 500), QString("A very long line of text. ").repeated(400));
    advance(0.2);
    const QSizeF c = centred->body_size();
    EXPECT_DOUBLE_EQ(centred->get_position().x(), (W - c.width()) / 2);
    EXPECT_DOUBLE_EQ(centred->get_position().y(), (H - c.height()) / 2);
    const QSizeF k = corner->body_size();
    // A body 400 wide placed at x = 1800 would end at 2200, so it is moved left to 1520.
    EXPECT_DOUBLE_EQ(corner->get_position().x() + k.width(), W);  // ends at the edge, no further
    EXPECT_DOUBLE_EQ(corner->get_position().y() + k.height(), H);
    EXPECT_EQ(middle->get_position(), QPointF(300, 200));  // fits: left where its maker put it
    ASSERT_GT(huge->body_size().height(), H);
    EXPECT_GE(huge->get_position().x(), 0.0);
    // For a body 3000 high, aligning the bottom edge would give 1080 - 3000 = -1920; the top edge
    // wins and y stays 0.
    EXPECT_EQ(huge->get_position().y(), 0.0);  // never pulled to negative coordinates
}

TEST_F(ScrollPopupTest, ClosesOnAClickAndOnLeavingUnlessExclusive) {
    // A QPointer turns null when its object is deleted, so the test can see the popup go without
    // touching freed memory.
    QPointer<ScrollPopup> clicked = popup(QPointF(100, 100));
    advance(1.0);
    click(clicked.data());
    advance(0.1);
    EXPECT_TRUE(clicked.isNull());

    QPointer<ScrollPopup> loose = popup(QPointF(100, 100));
    QPointer<ScrollPopup> exclusive = popup(QPointF(1000, 100));
    exclusive->popup_exclusive = true;
    advance(1.0);
    // Each popup is entered before it is left, since leaving needs the pointer to have been
    // inside. The point (5, 1075) lies outside both. The raw pointers stay usable because each is
    // read only in its own turn, before its popup can close.
    for (ScrollPopup* p : {loose.data(), exclusive.data()}) {
        input().mouse_move(center_of(p));
        advance(0.05);
        input().mouse_move(QPointF(5, 1075));
        advance(0.05);
    }
    EXPECT_TRUE(loose.isNull());
    ASSERT_FALSE(exclusive.isNull());
    EXPECT_TRUE(exclusive->is_visible());
}

TEST_F(ScrollPopupTest, RendersAsParchment) {
    ScrollPopup* p = popup(QPointF(560, 400));
    // The latency of 0.1 passes first, so this image is taken 0.05 after the middle of the
    // unrolling.
    advance(0.15 + ScrollPopup::UNROLL_SECONDS / 2);
    const QImage half = render();
    advance(1.0);
    const QImage img = render();
    keep(half, "scroll_popup_half.png");
    keep(img, "scroll_popup.png");
    // Read once the popup is fully open, because its width grows from 0. The same full rectangle
    // then serves to judge the half-open image.
    const QRect r = p->get_global_rect().toRect();
    // Parchment, not the black background, fills the open popup; half-way only its left part.
    const QRect inner = r.adjusted(10, 10, -10, -10);
    EXPECT_GT(count_not(img, inner, Qt::black, 10), inner.width() * inner.height() * 9 / 10);
    const QRect left_quarter(r.left() + 10, r.top() + 10, r.width() / 4, r.height() - 20);
    // For a width of 800 this covers offsets 599 to 788, which the half-open popup must not have
    // reached.
    const QRect right_quarter(r.right() - r.width() / 4, r.top() + 10, r.width() / 4 - 10, r.height() - 20);
    EXPECT_GT(count_not(half, left_quarter, Qt::black, 10),
              left_quarter.width() * left_quarter.height() * 9 / 10);
    EXPECT_EQ(count_not(half, right_quarter, Qt::black, 10), 0);
}

}  // namespace
