// Text, buttons, sliders, paths, rows and scroll boxes; and the demo scene as a whole.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QPainter>

#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/DemoScene.h"
#include "engine/Label.h"
#include "engine/Light2D.h"
#include "engine/NinePatch.h"
#include "engine/PathFollower.h"
#include "engine/PathLine.h"
#include "engine/Picture.h"
#include "engine/ProgressBar.h"
#include "engine/RichText.h"
#include "engine/RowContainer.h"
#include "engine/Screenshot.h"
#include "engine/ScrollBox.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/TooltipBox.h"
#include "support/DrawWorld.h"

using testing_support::DrawWorld;

namespace {

// Adds nothing to DrawWorld; it gives these tests their own suite name, and GoogleTest constructs
// a fresh fixture object for each one.
class DrawWidgets : public DrawWorld {};

TEST_F(DrawWidgets, WrappedLabelTextStaysInsideItsRect) {
    auto* label = add<engine::Label>(root(), "Label");
    label->set_position(QPointF(100, 100));
    label->set_size(QSizeF(220, 300));
    label->set_font_color(Qt::white);
    label->set_outline_size(2);
    label->set_outline_color(QColor(0x80, 0, 0));
    label->set_text(
        QStringLiteral("Whoever passes the test finds three gold coins in the silt of the crypt."));
    // The text must measure wider than zero first, or the upper bound of 220 checked after
    // wrapping could pass on a label that laid out nothing.
    EXPECT_GT(label->get_text_size().width(), 0);
    label->set_autowrap(false);
    EXPECT_EQ(label->get_line_count(), 1);
    EXPECT_GT(label->get_text_size().width(), 220.0);  // one line would not fit

    label->set_autowrap(true);
    // Wrapping is switched back on with the same text, so the line count and width must be worked
    // out anew from the 220 px rect, not kept from the single-line layout.
    EXPECT_GE(label->get_line_count(), 3);
    EXPECT_LE(label->get_text_size().width(), 220.0);
    const QImage img = render();
    const int inside = count_not(img, QRect(100, 100, 220, 300), Qt::black);
    EXPECT_GT(inside, 500);
    // Counting the whole 1920x1080 canvas and getting the same number as inside the rect proves
    // that no glyph or outline pixel spilled over, without naming the places where it might.
    EXPECT_EQ(count_not(img, QRect(0, 0, 1920, 1080), Qt::black), inside);  // not a pixel outside

    // Alignment: centred text leaves equal margins, right-aligned text hugs the right edge.
    label->set_text(QStringLiteral("Gold"));
    label->set_autowrap(false);
    label->set_align(engine::Label::Align::End);
    QImage right = render();
    // The rect ends at x = 320, so right-aligned text must leave ink in the strip from 270 to 319
    // and none in the left 100 columns.
    EXPECT_GT(count_not(right, QRect(270, 100, 50, 60), Qt::black), 50);
    EXPECT_EQ(count_not(right, QRect(100, 100, 100, 300), Qt::black), 0);
}

// Drives the button through press() and release(inside) rather than mouse events, and counts its
// signals. The counters run on through the whole test, so each expected total includes the clicks
// of the steps before it.
TEST_F(DrawWidgets, ButtonsActOnReleaseInsideAndToggle) {
    auto* b = add<engine::Button>(root(), "Button");
    b->set_size(QSizeF(200, 60));
    int pressed = 0, released = 0, downs = 0;
    std::vector<bool> toggles;
    QObject::connect(b, &engine::Button::pressed, [&] { ++pressed; });
    QObject::connect(b, &engine::Button::released, [&] { ++released; });
    QObject::connect(b, &engine::Button::button_down, [&] { ++downs; });
    QObject::connect(b, &engine::Button::toggled, [&](bool on) { toggles.push_back(on); });

    b->press();
    EXPECT_EQ(b->get_draw_state(), engine::Button::State::Pressed);
    b->release(true);
    b->press();
    b->release(false);  // dragged off before letting go
    // Two presses and two releases so far, but the one let go outside does not count as a click:
    // released goes to 2 while pressed stays at 1.
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(downs, 2);
    EXPECT_TRUE(toggles.empty());

    b->set_toggle_mode(true);
    b->press();
    b->release(true);
    b->press();
    b->release(true);
    // A toggle flips once per full click, on and then off. These two clicks also emit pressed,
    // which brings its total from 1 to 3.
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));

    b->set_disabled(true);
    b->press();
    b->release(true);
    // Still 3, the total from the toggle clicks: a disabled button takes neither the press nor the
    // release.
    EXPECT_EQ(pressed, 3);
    EXPECT_EQ(b->get_draw_state(), engine::Button::State::Disabled);

    b->set_disabled(false);
    b->set_action_mode(engine::Button::ActionMode::Press);
    b->press();
    // In Press mode the click counts on the way down, so the total is 4 before the release, and
    // the release must not count it a second time.
    EXPECT_EQ(pressed, 4);
    b->release(true);
    EXPECT_EQ(pressed, 4);

    // Each state draws differently.
    b->set_toggle_mode(false);
    b->set_text(QStringLiteral("Go"));
    const QImage normal = render().copy(0, 0, 200, 60);
    b->set_hovered(true);
    const QImage hover = render().copy(0, 0, 200, 60);
    // The hover flag is still set here, so this also shows that the disabled look wins over the
    // hovered one.
    b->set_disabled(true);
    const QImage disabled = render().copy(0, 0, 200, 60);
    EXPECT_NE(normal, hover);
    EXPECT_NE(hover, disabled);
    // Guards the comparisons above: the normal state must really paint, covering over 5000 of the
    // 200 * 60 = 12000 pixels.
    EXPECT_GT(count_not(normal, normal.rect(), Qt::black), 5000);
}

TEST_F(DrawWidgets, SlidersSnapAndClamp) {
    auto* s = add<engine::Slider>(root(), "Slider");
    s->set_size(QSizeF(330, 30));
    std::vector<double> seen;
    QObject::connect(s, &engine::Slider::value_changed, [&](double v) { seen.push_back(v); });
    // With a step of 10, 44 snaps to 40. The second 44 snaps to the same value and stays silent,
    // and 250 is clamped to 100, so four changes asked for give three signals.
    s->set_step(10);
    s->set_value(44);
    s->set_value(44);  // no change, no signal
    s->set_value(250);
    s->set_value_from_local_x(15);  // the grabber's centre at the left end
    EXPECT_EQ(seen, (std::vector<double>{40, 100, 0}));
    // The grabber's centre travels from x = 15 to x = 315 on this 330 px slider, so 165 is (165 -
    // 15) / 300 = 0.5 of the way, which is 50.
    s->set_value_from_local_x(165);
    EXPECT_DOUBLE_EQ(s->get_value(), 50);
    auto* bar = add<engine::ProgressBar>(root(), "Bar");
    bar->set_value(150);
    EXPECT_DOUBLE_EQ(bar->get_ratio(), 1.0);
    // NaN compares false with both bounds, so an ordinary clamp would let it through; the bar has
    // to turn it into 0 itself.
    bar->set_value(std::nan(""));
    EXPECT_DOUBLE_EQ(bar->get_value(), 0.0);
}

TEST_F(DrawWidgets, AFollowerMovesAlongItsPath) {
    auto* path = add<engine::PathLine>(root(), "Path");
    path->add_point(QPointF(0, 0));
    path->add_point(QPointF(400, 0));
    path->add_point(QPointF(400, 300));
    auto* f = add<engine::PathFollower>(path, "Follower");
    // An L-shaped path: 400 px to the right, then 300 px down, 700 in all. The offsets below are
    // distances along it.
    EXPECT_DOUBLE_EQ(path->get_length(), 700.0);
    f->set_unit_offset(200.0 / 700.0);
    EXPECT_NEAR(f->get_position().x(), 200, 1e-6);
    EXPECT_NEAR(f->get_rotation_degrees(), 0, 1e-6);
    // 550 uses up the 400 px leg and goes 150 px down the second one, hence (400, 150).
    f->set_offset(550);
    EXPECT_NEAR(f->get_position().x(), 400, 1e-6);
    EXPECT_NEAR(f->get_position().y(), 150, 1e-6);
    // Adding 360 before fmod makes equal headings compare equal, so -270 passes as 90.
    EXPECT_NEAR(std::fmod(f->get_rotation_degrees() + 360, 360), 90, 1e-6);  // heading down the screen
    f->set_offset(5000);
    EXPECT_NEAR(f->get_position().y(), 300, 1e-6);  // clamped at the end
    f->set_loop(true);
    f->set_offset(750);
    // A looping offset wraps at the length: 750 - 700 = 50, back on the first leg.
    EXPECT_NEAR(f->get_position().x(), 50, 1e-6);
    f->set_rotate(false);
    f->set_rotation_degrees(0);
    // 600 lies on the downward leg, where a rotating follower would read 90, so a rotation still
    // at 0 shows that the follower leaves it alone.
    f->set_offset(600);
    EXPECT_DOUBLE_EQ(f->get_rotation_degrees(), 0);
    // A curve: the follower is on it, between its ends.
    auto* curve = add<engine::PathLine>(root(), "Curve");
    // The handles are relative to their own point, which puts the control points at (0, -200) and
    // (300, -200). The curve is symmetric, so half its length is its midpoint, (150, -150).
    curve->add_point(QPointF(0, 0), {}, QPointF(0, -200));
    curve->add_point(QPointF(300, 0), QPointF(0, -200), {});
    auto* g = add<engine::PathFollower>(curve, "Follower");
    g->set_unit_offset(0.5);
    EXPECT_NEAR(g->get_position().x(), 150, 1.0);
    EXPECT_LT(g->get_position().y(), -100);
}

TEST_F(DrawWidgets, RowsWrapAndScrollBoxesClipAndOffset) {
    auto* row = add<engine::RowContainer>(root(), "Row");
    // Three 100 px sprites and two gaps of 10 take 320 of the 330 px; a fourth would need 430, so
    // S3 and S4 go to a second row.
    row->set_size(QSizeF(330, 400));
    row->set_separation(10);
    row->set_row_separation(20);
    for (int i = 0; i < 5; ++i) {
        auto* s = add<engine::Sprite>(row, QStringLiteral("S%1").arg(i), solid(Qt::white));
        s->set_scale(QPointF(1, 1));
    }
    advance(1.0 / 60);  // the layout runs deferred
    EXPECT_EQ(row->get_row_count(), 2);
    auto* s3 = row->get_node_as<engine::Sprite>("S3");
    // The second row starts below the first one's height plus the row separation: 100 + 20 = 120.
    // The mapped rect is compared because a centred sprite's position is its middle, not its
    // corner.
    EXPECT_EQ(s3->get_global_transform().mapRect(s3->get_rect()), QRectF(0, 120, 100, 100));
    // S2's left edge is at 2 * (100 + 10) = 220, and its centre lies 50 px further in.
    EXPECT_EQ(row->get_node_as<engine::Sprite>("S2")->get_position(), QPointF(270, 50));  // centred sprite

    auto* box = add<engine::ScrollBox>(root(), "Box");
    box->set_position(QPointF(1000, 100));
    box->set_size(QSizeF(200, 200));
    auto* tall = add<engine::Sprite>(box, "Tall", solid(Qt::red, QSizeF(200, 600)));
    tall->set_centered(false);
    QImage img = render();
    EXPECT_EQ(img.pixelColor(1100, 250), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(1100, 350), QColor(Qt::black));  // clipped below the box
    box->set_scroll(QPointF(0, 1000));
    // The furthest scroll is content height minus box height, 600 - 200 = 400. That moves the
    // content's top to 100 - 400 = -300 on the canvas.
    EXPECT_EQ(box->get_scroll(), QPointF(0, 400));  // never past the content
    EXPECT_EQ(tall->get_global_position(), QPointF(1000, -300));
    img = render();
    EXPECT_EQ(img.pixelColor(1100, 250), QColor(Qt::red));
    // The scrolled sprite spans y from -300 to 300, so it would cover this pixel if the box, which
    // starts at y = 100, did not clip it.
    EXPECT_EQ(img.pixelColor(1100, 50), QColor(Qt::black));  // clipped above the box too
}

TEST_F(DrawWidgets, TheDemoSceneShowsEveryKind) {
    engine::CanvasItem* demo = engine::DemoScene::build(root());
    advance(0.5);
    const QImage img = render();
    keep(img, QStringLiteral("demo"));
    EXPECT_GT(canvas().scene()->items().size(), 40);
    // The board covers the area; the popup's title is drawn in gold over parchment.
    EXPECT_NE(img.pixelColor(960, 540), QColor(Qt::black));
    // The names are node paths relative to the demo's root. Streaming the name into the check
    // tells which node is absent when one fails.
    for (const char* name : {"Hand/Card0", "Burning", "Grey", "Turning", "Flight/Follower/FlyingCard",
                             "Torch", "Embers", "D6", "D10", "Popup/Title", "Popup/Body", "Popup/Accept",
                             "EndTurn", "Sound", "Volume", "Loading", "Tip", "List", "Icon"})
        EXPECT_NE(demo->get_node_or_null(QLatin1String(name)), nullptr) << name;
    // Takes a picture of the popup's subtree by itself, so the pixel checked below is in the
    // popup's own 440x440 image, not in canvas coordinates.
    const QImage popup = engine::Screenshot::of_node(demo->get_node_as<engine::CanvasItem>("Popup"));
    keep(popup, QStringLiteral("popup"));
    EXPECT_EQ(popup.size(), QSize(440, 440));
    EXPECT_GT(popup.pixelColor(220, 220).red(), 150);  // parchment
}

}  // namespace

namespace {

TEST_F(DrawWidgets, MissingArtLogsOnceAndDrawsNothing) {
    auto* s = add<engine::Sprite>(root(), "Missing");
    s->set_texture_path(QStringLiteral("assets/art/no_such_card.svg"));
    // Taking the errors also empties the list, so each later call sees just what was logged since
    // this one.
    const QStringList errors = take_errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String("no_such_card.svg")));
    EXPECT_TRUE(s->get_rect().isEmpty());
    EXPECT_EQ(count_not(render(), QRect(0, 0, 1920, 1080), Qt::black), 0);
    auto* again = add<engine::Sprite>(root(), "Again");
    again->set_texture_path(QStringLiteral("assets/art/no_such_card.svg"));  // shared: no second line
    EXPECT_TRUE(take_errors().isEmpty());
    auto broken = engine::Picture::from_svg_data("<svg><rect", QStringLiteral("broken"));
    // A failed parse still gives a Picture object, one that reports itself null, so callers can
    // ask it without checking the pointer first.
    EXPECT_TRUE(broken->is_null());
    EXPECT_EQ(take_errors().size(), 1);
}

TEST_F(DrawWidgets, NinePatchKeepsItsCornersAndATexturedLightLightsThroughItsPicture) {
    // A 30x30 picture: red 10 px frame, green centre.
    auto frame = engine::Picture::from_painter(
        QSizeF(30, 30),
        [](QPainter& p) {
            p.fillRect(QRectF(0, 0, 30, 30), Qt::red);
            p.fillRect(QRectF(10, 10, 10, 10), Qt::green);
        },
        QStringLiteral("frame"));
    auto* panel = add<engine::NinePatch>(root(), "Panel");
    panel->set_texture(frame);
    panel->set_patch_margins(QMarginsF(10, 10, 10, 10));
    panel->set_size(QSizeF(300, 100));
    QImage img = render();
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
    // Plain scaling to 300 px would stretch the left frame to 100 px and leave x = 12 red. With
    // fixed margins the frame ends at 10 and the green centre stretches instead.
    EXPECT_EQ(img.pixelColor(12, 50), QColor(Qt::green));  // the corner stays 10 wide
    EXPECT_EQ(img.pixelColor(150, 50), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(295, 95), QColor(Qt::red));

    auto* light = add<engine::Light2D>(root(), "Light");
    light->set_texture(solid(Qt::white, QSizeF(40, 40)));
    light->set_position(QPointF(150, 50));
    light->set_color(QColor(0, 0, 255));
    img = render();
    // Qt::green has no blue in it, so all the blue found here comes from the light.
    EXPECT_GT(img.pixelColor(150, 50).blue(), 200);         // lit inside the square
    EXPECT_EQ(img.pixelColor(100, 50), QColor(Qt::green));  // not beyond it
}

}  // namespace
