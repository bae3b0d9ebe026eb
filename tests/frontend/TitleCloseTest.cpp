#include <gtest/gtest.h>

#include <QPointer>

#include "core/Global.h"
#include "core/GuiButton.h"
#include "engine/AudioServer.h"
#include "frontend/GameMenu.h"
#include "frontend/Settings.h"
#include "support/World.h"

namespace {

class TitleCloseTest : public testing_support::World {
protected:
    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        World::TearDown();
    }
};

// The program as it starts: the title stays behind the menu and its settings, and goes with the
// first menu action that replaces the screens, so the run's board behind it gets the clicks.
TEST_F(TitleCloseTest, TitleLeavesWithTheFirstActionThatReplacesTheScreens) {
    auto* global = new core::Global;
    global->set_show_title(true);
    root()->add_child(global);
    ASSERT_TRUE(run_until([&] { return root()->get_node_or_null(QStringLiteral("Title")) != nullptr; }, 60));
    QPointer<engine::Node> title = root()->get_node_or_null(QStringLiteral("Title"));
    click(qobject_cast<engine::CanvasItem*>(title.data()));
    auto* menu = qobject_cast<frontend::GameMenu*>(global->get_node_or_null(QStringLiteral("GameMenu")));
    ASSERT_TRUE(run_until([&] {
        menu = qobject_cast<frontend::GameMenu*>(global->get_node_or_null(QStringLiteral("GameMenu")));
        return menu && menu->is_visible();
    }));

    click(menu->choice("Settings"));
    advance(1.0);
    EXPECT_TRUE(title);  // settings replace no screen
    auto* settings = qobject_cast<frontend::Settings*>(global->get_node_or_null(QStringLiteral("Settings")));
    ASSERT_NE(settings, nullptr);
    settings->close();
    menu->popup_centered();
    advance(0.5);

    click(menu->choice("New Game"));
    advance(0.25);
    ASSERT_TRUE(title);  // fading out, no longer taking clicks
    EXPECT_EQ(qobject_cast<engine::Control*>(title.data())->get_mouse_filter(),
              engine::Control::MouseFilter::Ignore);
    advance(0.5);
    EXPECT_FALSE(title);
    // A click where the title was opens no menu now.
    menu->hide();
    advance(0.5);
    click_at(QPointF(900, 900));
    advance(0.5);
    EXPECT_FALSE(menu->is_visible());
}

}  // namespace
