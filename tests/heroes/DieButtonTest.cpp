/*
 * Moves the pointer over a die's button and clicks the die itself, then checks what lights up and
 * which texts appear. A hover starts the glow, its animation and the tips, a press scales the glow
 * for a moment, and leaving ends them all. Pointer input needs a short stretch of advance before
 * its effect is read.
 */
#include <gtest/gtest.h>

#include "DiceFixtures.h"
#include "core/ScrollPopup.h"
#include "core/Tipbox.h"
#include "engine/AnimationPlayer.h"
#include "engine/InputDispatcher.h"
#include "engine/Sprite.h"
#include "engine/TooltipBox.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"

using heroes::DieButton;

namespace {

class DieButtonTest : public fixtures::DiceWorld {
protected:
    void hover(const engine::CanvasItem* item) {
        input().mouse_move(center_of(item));
        advance(0.05);
        // A second small move inside the item follows the entering one, so the item sees motion as
        // well as entry.
        input().mouse_move(center_of(item) + QPointF(2, 1));
        advance(0.05);
    }
    void leave() {
        input().mouse_move(QPointF(1900, 1060));
        advance(0.05);
    }
};

TEST_F(DieButtonTest, HoverGlowsAndTipsLeavingStopsAndPressPulses) {
    for (bool hints : {false, true}) {
        SCOPED_TRACE(hints ? "hints on" : "hints off");
        // Set before the die is built, and each setting gets a die of its own, so no tip carries
        // over from the run before.
        global->HINTS_ON = hints;
        heroes::Dice* die = make_die(10);
        die->set_position(QPointF(700, 300));
        die->update_button_visibility(true);
        DieButton* b = die->button("Reroll");
        hover(b);
        EXPECT_TRUE(b->glow()->is_visible());
        EXPECT_TRUE(b->animation_player()->is_playing());
        EXPECT_EQ(b->animation_player()->get_current_animation(), QStringLiteral("hover"));
        // The plain tooltip always shows; the parchment one, below the pointer, only with hints.
        EXPECT_TRUE(b->plain_tip()->is_visible());
        EXPECT_EQ(b->plain_tip()->get_text(), b->tooltip);
        ASSERT_EQ(b->scroll_tip() != nullptr, hints);
        if (hints) {
            EXPECT_GT(b->scroll_tip()->get_global_position().y(), center_of(b).y() + 90);
        }

        const QPointF rest = b->glow()->get_scale();
        b->_on_pressed();
        // PRESS_SECONDS is one half of the pulse: the glow reaches PRESS_SCALE after the first and
        // is back at its hover size after the second.
        advance(DieButton::PRESS_SECONDS);
        EXPECT_NEAR(b->glow()->get_scale().x(), rest.x() * DieButton::PRESS_SCALE, rest.x() * 0.03);
        advance(DieButton::PRESS_SECONDS + 0.05);
        EXPECT_NEAR(b->glow()->get_scale().x(), rest.x(), 1e-6);

        leave();
        EXPECT_FALSE(b->glow()->is_visible());
        EXPECT_FALSE(b->animation_player()->is_playing());
        EXPECT_FALSE(b->plain_tip()->is_visible());
        // The parchment gets a second to go, while the plain tip has to be gone within the 0.05
        // seconds of leave.
        advance(1.0);
        EXPECT_EQ(b->scroll_tip(), nullptr);
        die->free();
    }
}

// A click on the die shows its outcome on a parchment below the click, hints or not.
TEST_F(DieButtonTest, ClickOnTheDieShowsTheOutcomeText) {
    heroes::Dice* die = make_die(10, 5, "strength");
    die->set_position(QPointF(700, 300));
    die->die_roll = 3;
    die->update_num(0);
    const QPointF at = center_of(die->tipbox());
    click_at(at);
    advance(0.1);
    core::ScrollPopup* popup = nullptr;
    for (engine::Node* c : die->tipbox()->get_children())
        if (auto* p = qobject_cast<core::ScrollPopup*>(c)) popup = p;
    ASSERT_NE(popup, nullptr);
    // Face 3 is at or below 5, so the check passes.
    EXPECT_EQ(popup->get_text(), QStringLiteral("Ability Check\nD10 <= 5?\nPass"));
    EXPECT_NEAR(popup->get_global_position().y(), at.y() + core::Tipbox::BELOW_POINTER, 60);
}

}  // namespace
