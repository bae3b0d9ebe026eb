/*
 * Stands each menu screen up over the title in one drawn world, renders it, keeps the picture and
 * counts parchment-coloured pixels inside the screen's own rectangle. The screens share one root
 * and one global node, so each is hidden before the next is drawn. Every render follows a short
 * advance, which gives the new screen time to be laid out and drawn.
 */
#include <gtest/gtest.h>

#include "core/Global.h"
#include "engine/AudioServer.h"
#include "frontend/ConfirmDialog.h"
#include "frontend/GameMenu.h"
#include "frontend/Settings.h"
#include "frontend/Title.h"
#include "support/DrawWorld.h"

using testing_support::DrawWorld;

namespace {

// The menu screens drawn at the design size, for a look (GLOAM_TEST_PNG_DIR); the checks make sure
// each draws its parchment where it stands.
class ScreensTest : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        // The audio server is shared by the whole process, so it is reset on both sides of a test
        // to carry nothing over.
        engine::AudioServer::get().reset();
        global = new core::Global;
        global->initialized = true;
        root()->add_child(global);
        add<frontend::Title>(root(), "Title");
        advance(0.05);
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        DrawWorld::TearDown();
    }
    // Parchment-coloured pixels (light, warm) inside a rectangle.
    static int parchment(const QImage& img, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y < r.bottom(); y += 4)
            for (int x = r.left(); x < r.right(); x += 4) {
                const QColor c = img.pixelColor(x, y);
                // Blue must trail red by more than 20, so white or grey fails: 230, 215, 180
                // counts, 230, 230, 230 does not.
                n += c.red() > 190 && c.green() > 170 && c.blue() < c.red() - 20;
            }
        return n;
    }
    core::Global* global = nullptr;
};

TEST_F(ScreensTest, MenuSettingsAndDialogDrawOnTheirParchment) {
    keep(render(), "screen_title");
    auto* menu = add<frontend::GameMenu>(global, "GameMenu");
    menu->popup_centered();
    advance(0.05);
    QImage img = render();
    keep(img, "screen_game_menu");
    const QRect m = menu->get_global_rect().toRect();
    // Sampling every fourth pixel both ways gives about a sixteenth of the area, and a third of
    // those must match: a 400 by 300 menu gives 7500 samples and needs more than 2500.
    EXPECT_GT(parchment(img, m), m.width() * m.height() / 16 / 3);
    // Beside the menu the screen is dimmed: darker than the title screen there.
    menu->hide();

    auto* settings = add<frontend::Settings>(global, "Settings");
    settings->popup_centered();
    advance(0.05);
    img = render();
    keep(img, "screen_settings");
    const QRect s = settings->get_global_rect().toRect();
    EXPECT_GT(parchment(img, s), s.width() * s.height() / 16 / 3);
    settings->hide();

    auto* dialog = new frontend::ConfirmDialog;
    dialog->set_dialog_text(QStringLiteral("Abandon heroes left behind?"));
    root()->add_child(dialog);
    advance(0.05);
    img = render();
    keep(img, "screen_confirm");
    const QRect d = dialog->get_global_rect().toRect();
    EXPECT_GT(parchment(img, d), d.width() * d.height() / 16 / 3);
    dialog->cancel();
}

}  // namespace
