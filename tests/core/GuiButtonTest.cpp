/*
 * Puts two buttons in a drawn test world and drives them with simulated mouse input, checking the
 * label fallback, the hover and press sounds and the silence of a disabled button. The fixture
 * resets the shared audio server before and after a test and hangs a global object under the root.
 * Input is followed by a short advance, so that its effect can be seen in the sound players.
 */
#include <gtest/gtest.h>

#include "core/Global.h"
#include "core/GuiButton.h"
#include "engine/AudioPlayer.h"
#include "engine/AudioServer.h"
#include "engine/InputDispatcher.h"
#include "support/DrawWorld.h"

using core::Global;
using core::GuiButton;
using testing_support::DrawWorld;

namespace {

class GuiButtonTest : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        engine::AudioServer::get().reset();
        global = new Global;
        global->initialized = true;  // start-up ends before any background loading
        root()->add_child(global);
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        DrawWorld::TearDown();
    }
    // Both buttons are 320 wide, so the two placed at x 200 and 600 leave a gap of 80 and the
    // pointer is over one at a time.
    GuiButton* button(const QString& name, const QString& text, QPointF at) {
        auto* b = new GuiButton;
        b->set_name(name);
        b->set_text(text);
        b->set_position(at);
        b->set_size(QSizeF(320, 90));
        root()->add_child(b);
        return b;
    }
    Global* global = nullptr;
};

TEST_F(GuiButtonTest, ShowsItsNameWithoutTextAndSoundsOnHoverAndPress) {
    GuiButton* named = button("Embark", "", QPointF(200, 200));
    GuiButton* texted = button("Quit", "Leave the dungeon", QPointF(600, 200));
    EXPECT_EQ(named->get_text(), "Embark");
    EXPECT_EQ(texted->get_text(), "Leave the dungeon");

    input().mouse_move(center_of(named));
    advance(0.02);
    EXPECT_TRUE(named->hover_sfx()->is_playing());
    EXPECT_FALSE(named->button_sfx()->is_playing());
    keep(render(), "gui_button_hover.png");
    advance(0.2);  // past the throttle after the hover sound
    input().mouse_press(center_of(named));
    advance(0.02);
    EXPECT_TRUE(named->is_down());
    EXPECT_TRUE(named->button_sfx()->is_playing());
    keep(render(), "gui_button_pressed.png");
    input().mouse_release(center_of(named));

    // Disabled before the pointer arrives, so the move onto it is the event that must stay silent.
    texted->set_disabled(true);
    input().mouse_move(center_of(texted));
    advance(0.02);
    EXPECT_FALSE(texted->hover_sfx()->is_playing());
}

}  // namespace
