/*
 * Drives a TextPopup holding fifty lines by direct scroll calls, wheel events, drags, a click and
 * the cancel key. Tests get a popup from popup(), send input, then advance the clock a little
 * before reading the result. Positions are read from first_line(), which counts from zero.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "core/TextPopup.h"
#include "engine/InputDispatcher.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "support/DrawWorld.h"

using core::TextPopup;
using testing_support::DrawWorld;

namespace {

QString fifty_lines() {
    QStringList l;
    for (int i = 1; i <= 50; ++i) l << QStringLiteral("Line %1 of the game log").arg(i);
    return l.join('\n');
}

class TextPopupTest : public DrawWorld {
protected:
    // Text, alignment and position are all set before the popup joins the tree; the short advance
    // afterwards lets it settle before a test reads it.
    TextPopup* popup(bool align_end) {
        auto* p = new TextPopup;
        p->set_text(fifty_lines());
        p->align_end = align_end;
        p->set_position(QPointF(400, 40));
        root()->add_child(p);
        advance(0.05);
        return p;
    }
    QString first_shown(TextPopup* p) { return p->text_label()->get_text().section('\n', 0, 0); }
};

TEST_F(TextPopupTest, PagesThroughFiftyLinesTwentyAtATime) {
    TextPopup* p = popup(true);
    EXPECT_EQ(p->get_z_index(), TextPopup::Z_ORDER);
    EXPECT_EQ(p->first_line(), 30);
    EXPECT_EQ(p->text_label()->get_line_count(), 20);
    EXPECT_EQ(first_shown(p), "Line 31 of the game log");
    p->scroll_down();  // already on the last page
    EXPECT_EQ(p->first_line(), 30);
    input().feed(engine::InputEvent::mouse_wheel(center_of(p), 2));
    advance(0.05);
    // A positive wheel step goes towards the start: 30 - 2 = 28. The -5 below would reach 33 and
    // stops at 30.
    EXPECT_EQ(p->first_line(), 28);
    input().feed(engine::InputEvent::mouse_wheel(center_of(p), -5));
    advance(0.05);
    EXPECT_EQ(p->first_line(), 30);

    TextPopup* top = popup(false);
    EXPECT_EQ(top->first_line(), 0);
    top->scroll_up();
    EXPECT_EQ(top->first_line(), 0);
    EXPECT_NEAR(top->get_size().height(), 20 * top->line_height() + TextPopup::MARGIN_Y, 0.01);
}

TEST_F(TextPopupTest, DragScrollsALineAtATimeAndHidingFreesIt) {
    QPointer<TextPopup> p = popup(true);
    const double h = p->line_height();
    const QPointF c = center_of(p.data());
    // Pulling down by a bit over three lines shows three earlier lines.
    drag_between(c, c + QPointF(0, 3.5 * h), 14);
    advance(0.05);
    // 3.5 lines of travel count as three whole ones, 30 - 3 = 27, and the half line is left over.
    EXPECT_EQ(p->first_line(), 27);
    EXPECT_EQ(p->drag_length, 0.0);  // the release clears what was left over
    drag_between(c, c - QPointF(0, 10 * h), 14);
    advance(0.05);
    EXPECT_EQ(p->first_line(), 30);  // never past the last page

    const QImage img = render();
    keep(img, "text_popup.png");
    // A plain click puts it away (the drags above did not); so does the menu key.
    ASSERT_FALSE(p.isNull());
    // The QPointer turns null when the popup is destroyed, so the check below proves deletion, not
    // mere hiding.
    click(p.data());
    advance(0.05);
    EXPECT_TRUE(p.isNull());
    QPointer<TextPopup> q = popup(true);
    key(QStringLiteral("ui_cancel"));
    advance(0.05);
    EXPECT_TRUE(q.isNull());
}

}  // namespace
