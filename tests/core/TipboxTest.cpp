/*
 * Hovers two tip boxes with a simulated pointer and checks that at most one tooltip is open at a
 * time. The tooltip is looked at from two sides: the static Tipbox::open_tip() and a count of
 * ScrollPopup children under both boxes. Whether anything opens depends on the HINTS_ON property
 * of a node named "Global".
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "core/ScrollPopup.h"
#include "core/Tipbox.h"
#include "engine/InputDispatcher.h"
#include "support/DrawWorld.h"

using core::ScrollPopup;
using core::Tipbox;
using testing_support::DrawWorld;

namespace {

class TipboxTest : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        // A plain Node is enough here: setProperty adds undeclared names as dynamic properties.
        global = add<engine::Node>(root(), "Global");
        global->setProperty("HINTS_ON", true);
        global->setProperty("AUDIO_LATENCY", 0.0);
        a = box("Poison", QPointF(200, 200));
        b = box("Regenerates 2 health each turn.", QPointF(600, 200));
    }
    Tipbox* box(const QString& name, QPointF at) {
        auto* t = add<Tipbox>(root(), name);
        t->tooltip = name == "Poison" ? QStringLiteral("Poison: the hero loses 1 health each turn.") : name;
        t->set_position(at);
        t->set_size(QSizeF(120, 80));
        return t;
    }
    // Two moves with time between them, so the box sees the pointer arrive and then move within
    // it.
    void hover(Tipbox* t) {
        input().mouse_move(center_of(t));
        advance(0.05);
        input().mouse_move(center_of(t) + QPointF(3, 2));
        advance(0.05);
    }
    void leave() {
        input().mouse_move(QPointF(1900, 20));
        advance(0.05);
    }
    int open_tips() const {
        int n = 0;
        for (Tipbox* t : {a, b})
            for (engine::Node* c : t->get_children())
                if (qobject_cast<ScrollPopup*>(c) && !c->is_queued_for_deletion()) ++n;
        return n;
    }
    engine::Node* global = nullptr;
    Tipbox* a = nullptr;
    Tipbox* b = nullptr;
};

TEST_F(TipboxTest, OneParchmentBelowThePointerClosedOnLeaving) {
    hover(a);
    QPointer<ScrollPopup> tip = Tipbox::open_tip();
    ASSERT_FALSE(tip.isNull());
    EXPECT_EQ(tip->get_parent(), a);
    EXPECT_FALSE(tip->popup_exclusive);
    EXPECT_EQ(tip->get_text(), a->tooltip);
    advance(1.0);
    EXPECT_GT(tip->get_global_position().y(), center_of(a).y());  // below the pointer
    EXPECT_EQ(open_tips(), 1);
    keep(render(), "tooltip.png");
    leave();
    advance(0.05);
    EXPECT_TRUE(tip.isNull());
    EXPECT_EQ(open_tips(), 0);
}

TEST_F(TipboxTest, RepeatedHoversNeverPileUp) {
    for (int i = 0; i < 4; ++i) {
        // Alternates a, b, a, b, so each hover in the loop after the first comes straight from the
        // other box.
        hover(i % 2 ? b : a);
        EXPECT_LE(open_tips(), 1);
    }
    hover(a);
    // Moving from one box straight onto another swaps the tooltip.
    input().mouse_move(center_of(b));
    advance(0.05);
    input().mouse_move(center_of(b) + QPointF(1, 1));
    advance(0.05);
    EXPECT_EQ(open_tips(), 1);
    EXPECT_EQ(Tipbox::open_tip()->get_parent(), b);
}

TEST_F(TipboxTest, NothingWithHintsOff) {
    // Switched off after both boxes exist, so a value remembered from their creation would fail
    // here.
    global->setProperty("HINTS_ON", false);
    hover(a);
    EXPECT_EQ(open_tips(), 0);
    EXPECT_EQ(Tipbox::open_tip(), nullptr);
}

}  // namespace
