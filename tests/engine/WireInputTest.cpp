// The widgets and the demo scene answering input through the dispatcher, driven by the test
// world's helpers (click, drag, long press, keys, screenshot) as a player or a bot would.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "engine/Area.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/DemoScene.h"
#include "engine/InputDispatcher.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/MouseCursors.h"
#include "engine/NinePatch.h"
#include "engine/Picture.h"
#include "engine/ScrollBox.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "support/DrawWorld.h"

using engine::Button;
using engine::InputDispatcher;
using engine::InputEvent;
using testing_support::DrawWorld;

namespace {

// Adds nothing to DrawWorld; it gives these tests their suite name and WireDemo a base to extend.
class WireInput : public DrawWorld {};

// Counts a button's signals. The connections capture this, so a counter must stay where it is once
// watch() has run, and the button must not emit after the counter has gone out of scope.
struct ButtonCounts {
    int pressed = 0, released = 0;
    std::vector<bool> toggles;
    void watch(Button* b) {
        QObject::connect(b, &Button::pressed, [this] { ++pressed; });
        QObject::connect(b, &Button::released, [this] { ++released; });
        QObject::connect(b, &Button::toggled, [this](bool on) { toggles.push_back(on); });
    }
};

// The pressed signal stands for a completed click, not for the pointer going down: a press that is
// dragged off the button leaves its count alone. The counts add up over the test, so a step
// inserted in the middle shifts the numbers after it.
TEST_F(WireInput, ButtonsAnswerClicksTouchesAndHoverButNotLongPressesOrDragsOff) {
    auto* b = add<Button>(root(), "Go");
    b->set_position(QPointF(100, 100));
    b->set_size(QSizeF(200, 60));
    ButtonCounts n;
    n.watch(b);

    click(b);
    EXPECT_EQ(n.pressed, 1);
    EXPECT_EQ(n.released, 1);
    EXPECT_FALSE(b->is_down());
    EXPECT_TRUE(b->is_hovered());  // the pointer rests on it
    input().mouse_move(QPointF(900, 900));
    EXPECT_FALSE(b->is_hovered());

    long_press(b);
    EXPECT_EQ(n.pressed, 1) << "a long press is no click";
    EXPECT_FALSE(b->is_down());

    drag(b, QPointF(900, 900));  // pressed, then let go elsewhere
    EXPECT_EQ(n.pressed, 1);
    // One release came from the first click; the long press and the drag off the button add just
    // one more between them.
    EXPECT_EQ(n.released, 2);

    input().touch_press(center_of(b));
    // While the finger is down the button is drawn pressed; the count is checked after the finger
    // lifts over it.
    EXPECT_EQ(b->get_draw_state(), Button::State::Pressed);
    input().touch_release(center_of(b));
    EXPECT_EQ(n.pressed, 2);

    b->set_disabled(true);
    click(b);
    EXPECT_EQ(n.pressed, 2);

    auto* check = add<engine::CheckBox>(root(), "Check");
    check->set_position(QPointF(100, 300));
    check->set_size(QSizeF(300, 48));
    ButtonCounts c;
    c.watch(check);
    click(check);
    click(check);
    // Two clicks give on, then off, so the box starts unticked and reports its new state each
    // time.
    EXPECT_EQ(c.toggles, (std::vector<bool>{true, false}));
}

// The grabber's centre travels 300 pixels, 15 short of either end of the slider. A press at x 265
// is (265 - 115) / 300 = 0.5 of the way, so the value becomes 50.
TEST_F(WireInput, SlidersFollowThePressAndTheHeldPointerUntilTheRelease) {
    auto* s = add<engine::Slider>(root(), "Volume");
    s->set_position(QPointF(100, 300));
    s->set_size(QSizeF(330, 30));  // the grabber's centre runs from x 115 to 415
    std::vector<double> seen;
    QObject::connect(s, &engine::Slider::value_changed, [&](double v) { seen.push_back(v); });

    click_at(QPointF(265, 315));
    EXPECT_DOUBLE_EQ(s->get_value(), 50);
    drag_between(QPointF(265, 315), QPointF(700, 500), 6);  // past the end and off the slider
    EXPECT_DOUBLE_EQ(s->get_value(), 100);
    EXPECT_FALSE(s->is_grabbed());
    // Several values in rising order show that the slider followed the pointer along the way and
    // did not jump once at the release.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // At x 115 a slider that was still held would drop to 0, so a value of 100 proves that the
    // grab has ended.
    input().mouse_move(QPointF(115, 315));  // released: moving no longer slides
    EXPECT_DOUBLE_EQ(s->get_value(), 100);

    s->set_editable(false);
    click_at(QPointF(115, 315));
    EXPECT_DOUBLE_EQ(s->get_value(), 100);

    // The grabber lights up under the pointer.
    input().mouse_move(QPointF(900, 900));
    EXPECT_FALSE(s->is_hovered());
    // With the value at 100 the grabber is centred on x 415, inside this cut-out. The pointer has
    // to be away from the slider when the cold picture is taken, or there would be no difference
    // to find.
    const QImage cold = render().copy(380, 300, 50, 30);
    // The pointer is far from the grabber here: hovering anywhere on the slider lights it, even
    // while it is not editable.
    input().mouse_move(QPointF(200, 315));
    EXPECT_TRUE(s->is_hovered());
    EXPECT_NE(render().copy(380, 300, 50, 30), cold);
}

// The box shows y 100 to 300 of content 600 high. The button at content y 300 would be drawn from
// y 400 to 460, so y 430 is its middle if clipping is ignored.
TEST_F(WireInput, ScrollBoxesScrollByWheelAndDragAndHitChildrenOnlyWhereTheyAreDrawn) {
    auto* box = add<engine::ScrollBox>(root(), "List");
    box->set_position(QPointF(1000, 100));
    box->set_size(QSizeF(200, 200));
    auto* tall = add<engine::Sprite>(box, "Tall", solid(Qt::darkGray, QSizeF(200, 600)));
    // Without centring the picture covers 0 to 600 downwards from its own origin, which gives the
    // box its height to scroll.
    tall->set_centered(false);
    auto* b = add<Button>(box, "Row");
    b->set_position(QPointF(0, 300));
    b->set_size(QSizeF(200, 60));
    ButtonCounts n;
    n.watch(b);

    // Below the box's window the button is clipped away: a click there hits nothing of it.
    click_at(QPointF(1100, 430));
    EXPECT_EQ(n.pressed, 0);
    EXPECT_EQ(input().hit_test(QPointF(1100, 430)), nullptr);

    input().feed(InputEvent::mouse_wheel(QPointF(1100, 200), -3));
    // The later numbers follow from this one: three steps come to 180, which draws the button from
    // y 220 to 280, inside the window, and dragging up by 100 then gives 280.
    EXPECT_EQ(box->get_scroll(), QPointF(0, 3 * engine::ScrollBox::WHEEL_STEP));
    // Scrolled into view, it is hit where it is drawn.
    EXPECT_EQ(input().hit_test(center_of(b)), b);
    click(b);
    EXPECT_EQ(n.pressed, 1);

    // A drag that starts on the button scrolls the list and does not press it.
    const QPointF on_button = center_of(b);
    drag_between(on_button, on_button - QPointF(0, 100));
    EXPECT_EQ(box->get_scroll(), QPointF(0, 280));
    EXPECT_EQ(n.pressed, 1);
    EXPECT_FALSE(b->is_down());
    // So does a drag on the list itself, and a wheel step over the button.
    drag_between(QPointF(1100, 120), QPointF(1100, 170));
    // Dragging down by 50 moves the content back by the same amount: 280 - 50 = 230.
    EXPECT_EQ(box->get_scroll(), QPointF(0, 230));
    input().feed(InputEvent::mouse_wheel(center_of(b), 5));
    // Five steps back would be 300, more than the 230 left, so the scroll stops at 0 instead of
    // going negative.
    EXPECT_EQ(box->get_scroll(), QPointF(0, 0));
}

TEST_F(WireInput, KeysAndLongPressesReachNodesAsActionsAndGestures) {
    QStringList actions;
    bool long_release = false;
    int long_presses = 0;
    // Listens to what the dispatcher delivers, not to a node. Only key presses are recorded, so a
    // key's release does not list its actions twice, and long_release takes the value of the
    // latest left-click release.
    QObject::connect(&input(), &InputDispatcher::event_delivered, [&](InputEvent* e) {
        if (e->type == InputEvent::Type::Key && e->pressed) actions << e->actions;
        if (e->type == InputEvent::Type::LongPress) ++long_presses;
        if (e->is_action_released(QStringLiteral("ui_leftclick"))) long_release = e->was_long_press;
    });
    key(QStringLiteral("ui_cancel"));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(actions, (QStringList{"ui_cancel", "ui_key_s", "ui_save"}));
    // The key helper lets the key go again, so no action stays held for the steps after it.
    EXPECT_FALSE(input().is_action_pressed(QStringLiteral("ui_cancel")));

    auto* panel = add<engine::Control>(root(), "Panel");
    panel->set_size(QSizeF(100, 100));
    long_press(panel);
    EXPECT_EQ(long_presses, 1);
    EXPECT_TRUE(long_release);
    click(panel);
    EXPECT_EQ(long_presses, 1);
    // The mark belongs to one press: the plain click after the long press has to release without
    // it.
    EXPECT_FALSE(long_release);
}

// The program's cursors come from the shipped art, the attack one held at the sword's tip.
TEST(WireCursors, TheCursorArtRendersAtFileSizeAndTheAttackCursorHoldsItsHotSpot) {
    const struct {
        const char* file;
        QSize size;
    } art[] = {{"gauntlet01.svg", {203, 135}}, {"gauntlet02.svg", {203, 135}}, {"sword01.svg", {300, 280}}};
    QImage images[3];
    for (int i = 0; i < 3; ++i) {
        auto picture =
            engine::Picture::load(QStringLiteral("assets/art/ui/cursors/") + QLatin1String(art[i].file));
        images[i] = picture->image(1.0);
        EXPECT_EQ(images[i].size(), art[i].size) << art[i].file;
    }
    engine::MouseCursors cursors;
    // The third picture becomes the pointing-hand cursor, which is the attack one.
    cursors.set_images(images[0], images[1], images[2]);
    cursors.update_for_scale(QPointF(1.5, 1.5));  // a window at 1.5 shows the art at file size
    // The sword is 300 by 280, so the limit of 256 on its longer side gives 280 * 256 / 300 =
    // 238.9, rounded to 239. The hot spot stays at its constant even so, and the gauntlet, already
    // under the limit, keeps its size.
    EXPECT_EQ(cursors.image(Qt::PointingHandCursor).size(), QSize(256, 239));  // capped at 256
    EXPECT_EQ(cursors.cursor(Qt::PointingHandCursor).hotSpot(), engine::MouseCursors::ATTACK_HOT_SPOT);
    EXPECT_EQ(cursors.image(Qt::ArrowCursor).size(), QSize(203, 135));
}

// Builds the demo scene in the world and looks up the nodes that both tests read. A failed ASSERT
// in SetUp makes the test framework skip the test body, so the tests use these pointers without
// checking them again.
class WireDemo : public WireInput {
protected:
    void SetUp() override {
        WireInput::SetUp();
        demo = engine::DemoScene::build(root());
        advance(0.1);
        altar = demo->get_node_as<engine::NinePatch>("Altar");
        target = demo->get_node_as<engine::Area>("Altar/Target");
        status = demo->get_node_as<engine::Label>("Altar/Status");
        ASSERT_TRUE(altar && target && status);
    }
    // Maps the card's rectangle through its full transform, so the centre is right for a card that
    // is rotated or scaled in the hand as well.
    static QPointF card_center(engine::Sprite* card) {
        return card->get_global_transform().mapRect(card->get_rect()).center();
    }
    engine::CanvasItem* demo = nullptr;
    engine::NinePatch* altar = nullptr;
    engine::Area* target = nullptr;
    engine::Label* status = nullptr;
};

TEST_F(WireDemo, ACardCarriedOntoTheAltarLightsItLiftsToTheFrontAndRestsThere) {
    auto* sword = demo->get_node_as<engine::Sprite>("Hand/Card0");
    ASSERT_TRUE(sword);
    const QColor dim = altar->get_modulate();
    const QImage before = render();

    // Carried by hand, frame by frame, to look at it on the way.
    const QPointF from = center_of(sword), to = center_of(target);
    // Both end points were worked out before the first move, because the card's own centre changes
    // while it is carried.
    input().mouse_move(from);
    input().mouse_press(from);
    // The fractions run from 0.1 to 1.0, so the last move lands exactly on the target, and a frame
    // passes after each move so that the scene can react to it.
    for (int i = 1; i <= 10; ++i) {
        input().mouse_move(from + (to - from) * (i / 10.0));
        advance(1.0 / 60);
    }
    EXPECT_EQ(altar->get_modulate(), QColor(Qt::white)) << "lit while the card is over it";
    EXPECT_EQ(sword->get_parent(), demo) << "lifted out of the hand";
    EXPECT_EQ(input().hit_test(to), sword->get_node("Grab")) << "in front of the altar";
    input().mouse_release(to);
    advance(1.0 / 60);
    EXPECT_EQ(status->get_text(), QStringLiteral("Sword rests on the altar"));
    EXPECT_NEAR(card_center(sword).x(), engine::DemoScene::ALTAR_SLOT.x(), 0.5);
    EXPECT_NEAR(card_center(sword).y(), engine::DemoScene::ALTAR_SLOT.y(), 0.5);
    EXPECT_EQ(altar->get_modulate(), dim);

    // It is drawn over the altar, not under it: the altar's upper band, clear of the text, changed.
    const QImage after = render();
    // A strip 90 by 24 pixels over the altar, rows 912 to 935, centred on the slot the card snaps
    // to.
    const QRect band(int(engine::DemoScene::ALTAR_SLOT.x()) - 45, 912, 90, 24);
    int changed = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
    // More than half of the strip's 2160 pixels have to differ from the picture taken before the
    // drag; a card hidden behind the altar would leave them nearly unchanged.
    EXPECT_GT(changed, band.width() * band.height() / 2);

    // The world's own drag does the same for another card; one dropped elsewhere goes home.
    auto* ghoul = demo->get_node_as<engine::Sprite>("Burning");
    drag_onto(ghoul, target);
    EXPECT_EQ(status->get_text(), QStringLiteral("The ghoul rests on the altar"));
    auto* torch = demo->get_node_as<engine::Sprite>("Hand/Card2");
    auto* hand = torch->get_parent();
    // Carrying a card takes it out of its parent, so its place is noted before the drag. The
    // position is relative to the hand and only comparable once the parent is the same again.
    const QPointF home = torch->get_position();
    const int index = torch->get_index();
    drag(torch, QPointF(700, 300));
    EXPECT_EQ(torch->get_parent(), hand);
    EXPECT_EQ(torch->get_index(), index);
    EXPECT_EQ(torch->get_position(), home);
    // A drop that misses the altar leaves the status text as the last successful one set it.
    EXPECT_EQ(status->get_text(), QStringLiteral("The ghoul rests on the altar"));
}

TEST_F(WireDemo, ItsButtonsCheckBoxAndSliderAnswerAndTheWorldTakesScreenshots) {
    click(demo->get_node_as<Button>("EndTurn"));
    EXPECT_EQ(status->get_text(), QStringLiteral("End Turn pressed"));
    click(demo->get_node_as<Button>("Popup/Accept"));
    EXPECT_EQ(status->get_text(), QStringLiteral("Accepted"));
    auto* sound = demo->get_node_as<engine::CheckBox>("Sound");
    click(sound);
    // One click turns the box off, so the demo starts with sound on.
    EXPECT_FALSE(sound->is_pressed());
    EXPECT_EQ(status->get_text(), QStringLiteral("Sound off"));
    auto* volume = demo->get_node_as<engine::Slider>("Volume");
    const QRectF groove = volume->get_global_rect();
    // The drag starts 65% along the grabber's travel, which is the groove's width less 15 pixels
    // at either end, and finishes 50 pixels past the right edge, where the value has to stop at
    // 100.
    drag_between(QPointF(groove.left() + 15 + 0.65 * (groove.width() - 30), groove.center().y()),
                 QPointF(groove.right() + 50, groove.center().y()));
    EXPECT_DOUBLE_EQ(volume->get_value(), 100);
    EXPECT_EQ(status->get_text(), QStringLiteral("Volume 100"));

    const QString path = QDir(user_dir()).filePath(QStringLiteral("demo.png"));
    ASSERT_TRUE(screenshot(path));
    const QImage shot(path);
    EXPECT_EQ(shot.size(), QSize(1920, 1080));
    // A picture loaded from disk may have another pixel format, and QImage's == takes images of
    // different formats as unequal, hence the conversion. No time is advanced between the
    // screenshot and this render, as a moving scene could differ.
    EXPECT_EQ(shot.convertToFormat(QImage::Format_ARGB32), render());
}

}  // namespace
