/*
 * Puts the interface's popups, buttons and icons on a drawn 1920 by 1080 canvas and works them
 * with simulated pointer input. The fixture adds a Global under the root, and tests either ask it
 * for popups or create widgets themselves. Animations, sounds and closing need time to pass, so a
 * test acts, advances the clock, and then reads the widget's state or the rendered pixels. Popups
 * that may close under a test are held by QPointer, which turns null when they are destroyed.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPointer>

#include "core/AbilityButton.h"
#include "core/Accept.h"
#include "core/Closebutton.h"
#include "core/Global.h"
#include "core/GuiButton.h"
#include "core/LoadProgressBar.h"
#include "core/ScrollPopup.h"
#include "core/ScrollPopupAccept.h"
#include "core/TextPopup.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/AudioServer.h"
#include "engine/InputDispatcher.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/Picture.h"
#include "engine/Sprite.h"
#include "engine/SubViewport.h"
#include "support/DrawWorld.h"

using core::Global;
using testing_support::DrawWorld;

namespace {

class WidgetsTest : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        // The audio server is shared by all tests in the process, so it is reset on both sides of
        // each one to keep sounds from carrying over.
        engine::AudioServer::get().reset();
        global = new Global;
        // Both fields are set before add_child, so that the start-up it leads to already finds
        // them.
        global->initialized = true;  // start-up stops before background loading
        global->AUDIO_LATENCY = 0.0;
        root()->add_child(global);
        advance(0.05);
    }
    void TearDown() override {
        // Runs before the base class takes the world down, the reverse of the order in SetUp.
        engine::AudioServer::get().reset();
        DrawWorld::TearDown();
    }
    // Arrives one pixel off centre and then moves to the centre, with time after each move, so the
    // control gets an arrival and a movement inside it.
    void hover(const engine::Control* c) {
        input().mouse_move(center_of(c) + QPointF(1, 0));
        advance(0.02);
        input().mouse_move(center_of(c));
        advance(0.02);
    }
    // The bottom left corner of the canvas, clear of the widgets these tests place.
    void away() {
        input().mouse_move(QPointF(5, 1075));
        advance(0.05);
    }
    // Mean brightness of the pixels inside a control's rectangle.
    static double brightness(const QImage& img, const QRect& r) {
        double sum = 0;
        int n = 0;
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=
        // in both loops.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                sum += c.redF() + c.greenF() + c.blueF();
                ++n;
            }
        // An empty rectangle gives 0 instead of a division by zero.
        return n ? sum / n : 0;
    }
    Global* global = nullptr;
};

TEST_F(WidgetsTest, ScrollPopupServiceWrapsAtTheSmallerOfItsLimitAndTheWidestLine) {
    // Measured with the popup's own font; any other would make the expected widths below
    // meaningless.
    const QFontMetricsF m(core::ScrollPopup::text_font());
    const QString short_line = QStringLiteral("Monsters of the deep");
    const QString long_line = QString(QStringLiteral("An endless corridor of dripping stone ")).repeated(4);
    // The line has to be far wider than the limit of 720, or the wrapping case would test nothing.
    ASSERT_GT(m.horizontalAdvance(long_line), 1000);
    struct Case {
        QString text;
        double max_width;
        double expected;
    } cases[] = {
        {long_line, 720, 720},                                    // wraps at the limit
        {short_line, 720, m.horizontalAdvance(short_line) + 10},  // hugs its line
        {short_line + "\n" + long_line.left(30), 720,             // the widest line decides
         std::max(m.horizontalAdvance(short_line), m.horizontalAdvance(long_line.left(30))) + 10},
    };
    // The rule behind the cases is the widest line plus 10, cut to max_width; lines are measured
    // apart, not as one run of text.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Global::scroll_text_width(c.text, c.max_width), c.expected);

    core::ScrollPopup* wrapped = global->scroll_popup(long_line, QPointF(), nullptr, true, 720);
    EXPECT_EQ(wrapped->get_parent(), global);  // the default parent
    EXPECT_TRUE(wrapped->popup_exclusive);
    EXPECT_EQ(wrapped->get_z_index(), core::ScrollPopup::Z_ORDER);
    EXPECT_DOUBLE_EQ(wrapped->label()->get_size().width(), 720);
    EXPECT_GT(wrapped->label()->get_line_count(), 1);

    // Placed at a canvas point under another parent, kept there once it fits.
    auto* holder = add<engine::Control>(root(), "Holder");
    holder->set_position(QPointF(300, 100));
    core::ScrollPopup* placed = global->scroll_popup(short_line, QPointF(400, 300), holder, false, 720);
    advance(1.0);
    // The point is a canvas position, not one relative to the holder: with the holder at (300,
    // 100), adding the two would have put the popup at (700, 400).
    EXPECT_EQ(placed->get_global_position(), QPointF(400, 300));
    EXPECT_FALSE(placed->popup_exclusive);
    // At the origin it centres itself.
    const QSizeF b = wrapped->body_size();
    EXPECT_DOUBLE_EQ(wrapped->get_global_position().x(), (1920 - b.width()) / 2);
}

TEST_F(WidgetsTest, ScrollPopupUnrollsAsLongAsItsSound) {
    auto* p = new core::ScrollPopup;
    p->set_text(QStringLiteral("A draught from the crypt below."));
    // Without a sound of real length, the half-way check further down would have no time span to
    // look at.
    ASSERT_GT(p->sfx()->get_length(), 0.3);  // the generated effect is there
    EXPECT_DOUBLE_EQ(p->unroll_duration(), p->sfx()->get_length());
    root()->add_child(p);
    advance(0.02);
    EXPECT_TRUE(p->sfx()->is_playing());
    advance(p->unroll_duration() * 0.5);
    EXPECT_FALSE(p->is_unrolled());
    // Adds up to a little over 1.1 durations since the popup was added, enough to pass the end;
    // the check before it stood at just over half.
    advance(p->unroll_duration() * 0.6);
    EXPECT_TRUE(p->is_unrolled());
}

TEST_F(WidgetsTest, AcceptLayoutClosesFromItsButtonOnly) {
    auto* p = new core::ScrollPopupAccept;
    p->popup_exclusive = true;
    p->set_text(QStringLiteral("The Bone King has fallen. Take his crown?"));
    root()->add_child(p);
    // Long enough for the parchment to open, so the button's rectangle is read at its final place.
    advance(1.5);
    // The click further down destroys the popup and leaves p dangling, so survival is checked
    // through guard.
    QPointer<core::ScrollPopupAccept> guard(p);
    core::GuiButton* ok = p->close_button();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->get_name(), QStringLiteral("Close"));
    EXPECT_EQ(ok->get_text(), QStringLiteral("Accept"));
    // Below the text, inside the parchment.
    EXPECT_GT(ok->get_global_rect().top(), p->label()->get_global_rect().bottom());
    EXPECT_LE(ok->get_global_rect().bottom(), p->get_global_rect().bottom());
    // Leaving an exclusive popup keeps it.
    hover(p);
    away();
    ASSERT_FALSE(guard.isNull());
    // Pressed, then let go elsewhere: nothing.
    input().mouse_press(center_of(ok));
    advance(0.02);
    // Closing takes a press and a release on the same button; a release in the far corner gives
    // the press up.
    input().mouse_release(QPointF(1900, 1070));
    advance(0.1);
    ASSERT_FALSE(guard.isNull());
    click(ok);
    advance(0.1);
    EXPECT_TRUE(guard.isNull());

    // Not exclusive: moving from the parchment onto its button keeps it; leaving both closes it.
    auto* q = new core::ScrollPopupAccept;
    q->set_text(QStringLiteral("A cold wind blows."));
    root()->add_child(q);
    advance(1.5);
    QPointer<core::ScrollPopupAccept> loose(q);
    // Taken before the pointer moves, while the popup is sure to exist.
    const QPointF on_button = center_of(q->close_button());
    // A point just inside the top left corner, on the parchment but away from the button, so the
    // next move crosses from one to the other.
    input().mouse_move(q->get_global_rect().topLeft() + QPointF(40, 20));
    advance(0.05);
    input().mouse_move(on_button);
    advance(0.05);
    ASSERT_FALSE(loose.isNull());
    away();
    advance(0.05);
    EXPECT_TRUE(loose.isNull());
}

TEST_F(WidgetsTest, AcceptIconRendersOnceThenDropsItsScene) {
    auto* icon = add<core::Accept>(root(), "Accept");
    icon->set_position(QPointF(900, 500));
    icon->tooltip = QStringLiteral("Accept the room's offer");
    // Fetched before any time passes, because the viewport lives only until the icon has its
    // picture.
    QPointer<engine::SubViewport> viewport = icon->viewport();
    ASSERT_FALSE(viewport.isNull());
    EXPECT_NE(viewport->get_node_or_null(QStringLiteral("Light2D")), nullptr);
    EXPECT_EQ(icon->picture(), nullptr);
    advance(0.1);
    EXPECT_TRUE(viewport.isNull());
    ASSERT_NE(icon->picture(), nullptr);
    const QImage img = render();
    const QRect r = icon->get_global_rect().toRect();
    // The seal is gold: more red than blue over much of its square.
    int gold = 0;
    for (int y = r.top(); y < r.bottom(); ++y)
        for (int x = r.left(); x < r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // The condition is a bool and adds 1 or 0. A pixel of red 200 and blue 120 counts; red
            // 200 and blue 150 does not, as the gap has to exceed 60.
            gold += c.red() > 150 && c.red() > c.blue() + 60;
        }
    // A quarter of the square is enough, which leaves room for shading and for corners the seal
    // does not fill.
    EXPECT_GT(gold, r.width() * r.height() / 4);
    // Its tooltip opens as a parchment, as a tip box's does.
    hover(icon);
    EXPECT_NE(core::Tipbox::open_tip(), nullptr);
    away();
}

TEST_F(WidgetsTest, AbilityButtonGlowsWhileHoveredAndSoundsOnPress) {
    auto* b = add<core::AbilityButton>(root(), "Might");
    b->set_position(QPointF(400, 400));
    b->set_ability(QStringLiteral("strength"));
    engine::AnimationPlayer* glow = b->anim_glow();
    hover(b);
    EXPECT_TRUE(glow->is_playing());
    EXPECT_EQ(glow->get_current_animation(), QStringLiteral("strength"));
    // Gives the glow time to rise, since its opacity is animated and not set at once.
    advance(0.3);
    EXPECT_GT(b->glow()->get_modulate().alphaF(), 0.5);
    away();
    EXPECT_EQ(glow->get_current_animation(), QStringLiteral("RESET"));
    EXPECT_LT(b->glow()->get_modulate().alphaF(), 0.05);

    // Any ability name glows; a disabled button does not.
    b->set_ability(QStringLiteral("Pray"));
    // The animation is there as soon as set_ability returns, before any hover asks for it.
    EXPECT_TRUE(glow->has_animation(QStringLiteral("Pray")));
    b->set_disabled(true);
    hover(b);
    EXPECT_NE(glow->get_current_animation(), QStringLiteral("Pray"));
    away();
    // Enabled again while the pointer is away, so the press below starts from a button at rest.
    b->set_disabled(false);

    input().mouse_press(center_of(b));
    advance(0.02);
    // Checked between press and release: the sound belongs to the press.
    EXPECT_TRUE(b->button_sfx()->is_playing());
    input().mouse_release(center_of(b));
    b->reset_anim();
    EXPECT_EQ(glow->get_current_animation(), QStringLiteral("RESET"));
}

TEST_F(WidgetsTest, ClosebuttonBrightensWhileHovered) {
    auto* c = add<core::Closebutton>(root(), "Close");
    c->set_position(QPointF(1200, 300));
    // Shrunk by 8 pixels on each side to measure the face of the button and not its edge.
    const QRect r = c->get_global_rect().toRect().adjusted(8, 8, -8, -8);
    const double normal = brightness(render(), r);
    hover(c);
    EXPECT_DOUBLE_EQ(c->get_brightness(), 1.3);
    const double lit = brightness(render(), r);
    // Asks for less than the factor of 1.3, because a channel cannot go past full brightness and
    // the mean may rise by less.
    EXPECT_GT(lit, normal * 1.15);
    away();
    EXPECT_DOUBLE_EQ(c->get_brightness(), 1.0);
    hover(c);
    // The pointer is still on the button, so this shows that losing focus dims it without the
    // pointer leaving.
    c->_on_focus_exited();
    EXPECT_DOUBLE_EQ(c->get_brightness(), 1.0);
    away();
}

TEST_F(WidgetsTest, GameLogShowsAtItsEndCentred) {
    for (int i = 1; i <= 50; ++i) global->append_log(QStringLiteral("Line %1 of the game log").arg(i));
    core::TextPopup* p = global->display_log();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->get_parent(), root());
    EXPECT_EQ(p->first_line(), 30);  // lines 31 to 50, the newest at the bottom
    EXPECT_TRUE(p->text_label()->get_text().endsWith(QStringLiteral("Line 50 of the game log")));
    EXPECT_DOUBLE_EQ(p->get_position().x(), (1920 - p->get_size().width()) / 2);
    EXPECT_DOUBLE_EQ(p->get_position().y(), (1080 - p->get_size().height()) / 2);
    // The log opens on its last page, so scrolling down has nowhere to go and must leave the start
    // at 30.
    p->scroll_down();
    EXPECT_EQ(p->first_line(), 30);
}

// Every popup and widget at the design size, at rest, hovered and pressed, for a look
// (GLOAM_TEST_PNG_DIR); the checks only make sure each drew where it stands.
TEST_F(WidgetsTest, GalleryOfPopupsAndWidgets) {
    auto* back = add<engine::NinePatch>(root(), "Stone");
    back->set_texture_path(QStringLiteral("assets/art/common/textures/stone.svg"));
    back->set_size(QSizeF(1920, 1080));
    // Keeps the backdrop beneath the widgets, though it was added before them.
    back->set_z_index(-10);
    core::ScrollPopup* hint = global->scroll_popup(
        QStringLiteral(
            "Drag a loot card onto a hero to equip it.\nCards dropped elsewhere go back to the hand."),
        QPointF(80, 80), root(), true, 720);
    auto* accept = new core::ScrollPopupAccept;
    accept->popup_exclusive = true;
    accept->set_text(QStringLiteral("The altar hums. Lay a treasure on it to\nawaken its blessing?"));
    accept->set_position(QPointF(80, 420));
    root()->add_child(accept);
    auto* gui = add<core::GuiButton>(root(), "Embark");
    gui->set_size(QSizeF(300, 72));
    gui->set_position(QPointF(1100, 120));
    auto* ability = add<core::AbilityButton>(root(), "Ability");
    ability->set_text(QStringLiteral("Might"));
    ability->set_ability(QStringLiteral("strength"));
    ability->set_position(QPointF(1100, 260));
    auto* close = add<core::Closebutton>(root(), "Closebutton");
    close->set_position(QPointF(1320, 300));
    auto* icon = add<core::Accept>(root(), "AcceptIcon");
    icon->set_position(QPointF(1450, 290));
    global->num_scenes = 12;
    auto* bar = new core::LoadProgressBar;
    root()->add_child(bar);
    // The bar joins the tree before the signals go out, because a Qt signal reaches only
    // connections that exist when it is emitted. Five are sent against a count of 12.
    for (int i = 0; i < 5; ++i) emit global->scene_loaded();
    advance(1.5);
    const QImage rest = render();
    keep(rest, "gallery_normal");
    for (const engine::Control* c :
         std::initializer_list<const engine::Control*>{hint, accept, gui, ability, close, icon})
        EXPECT_GT(count_not(rest, c->get_global_rect().toRect().adjusted(6, 6, -6, -6), Qt::black, 10), 100)
            << c->get_name().toStdString();
    for (engine::Control* c :
         std::initializer_list<engine::Control*>{gui, ability, close, accept->close_button()}) {
        hover(c);
        advance(0.3);
        keep(render(), "gallery_hover_" + c->get_name());
        input().mouse_press(center_of(c));
        advance(0.05);
        keep(render(), "gallery_pressed_" + c->get_name());
        // Let go far from the control, so the press does not count as a click and the accept popup
        // stays open for the pictures that follow.
        input().mouse_release(QPointF(1900, 1070));
        away();
    }
    // The log comes last so that the pictures above are taken without it.
    for (int i = 1; i <= 50; ++i) global->append_log(QStringLiteral("Turn %1: the party moves on").arg(i));
    global->display_log();
    advance(0.1);
    keep(render(), "gallery_text_popup");
}

}  // namespace

namespace {

// Kept out of line so that it shows as its own frame.
[[gnu::noinline]] QString report_from_here(Global* g, const engine::Node* card) {
    return g->print_call_stack(card);
}

TEST_F(WidgetsTest, CallStackStartsWithTheCardAndEndsAtTheCaller) {
    auto* card = add<engine::Node>(root(), "Dagger3");
    // The title differs from the node name "Dagger3", so the line's start shows which of the two
    // is used.
    card->setProperty("title", QStringLiteral("Dagger"));
    const QString line = report_from_here(global, card);
    // The returned line also has to be among the messages printed.
    EXPECT_TRUE(prints().contains(line));
    ASSERT_TRUE(line.startsWith(QStringLiteral("Dagger->")));
    // Outermost first: the direct caller is the last step.
    const QStringList steps = line.split(QStringLiteral("->"));
    EXPECT_GT(steps.size(), 3);
    // The program's own functions are named from its symbol table.
    EXPECT_TRUE(steps.last().contains(QStringLiteral("report_from_here"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("main"))) << line.toStdString();
    // The reporting function leaves itself out, or it would take the last place instead of its
    // caller.
    EXPECT_FALSE(steps.last().contains(QStringLiteral("print_call_stack")));
}

}  // namespace
