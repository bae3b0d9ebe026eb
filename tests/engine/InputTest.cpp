/*
 * Feeds made-up mouse, touch and key input to an InputDispatcher and checks which nodes get which
 * events, in what order and with what gesture flags. Most cases call the dispatcher directly with
 * design coordinates and move World's virtual clock by hand, so the timing limits are met exactly
 * and without waiting. Small Control classes record what reaches them, and lambdas on
 * event_delivered watch the dispatcher from outside. The last case goes through a real view and Qt
 * events instead, to check the mapping from window pixels. The cursor pictures are tested apart,
 * without a tree.
 */
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>

#include "engine/Area.h"
#include "engine/CanvasItem.h"
#include "engine/GameView.h"
#include "engine/InputDispatcher.h"
#include "engine/InputEvent.h"
#include "engine/MouseCursors.h"
#include "engine/ViewInput.h"
#include "support/World.h"

using engine::Area;
using engine::Control;
using engine::InputDispatcher;
using engine::InputEvent;
using engine::Node;
using testing_support::World;

namespace {

// A draggable card as the game makes them: it follows Drag events and, on release, asks its area
// which drop targets lie under it.
class TestCard : public Control {
public:
    // Null until build has run, and a release reads it, so build has to come before any input.
    Area* area = nullptr;
    std::vector<Area*> dropped_on;
    QStringList log;
    bool was_dragged = false;
    bool long_pressed = false;

    void build(uint32_t mask) {
        set_size(QSizeF(100, 140));
        area = new Area;
        area->set_name(QStringLiteral("Area2D"));
        area->set_rect(QRectF(0, 0, 100, 140));
        // Layer 0 on the card and mask 0 on the targets leave the card's own mask as the only
        // thing that pairs them.
        area->set_collision_layer(0);
        area->set_collision_mask(mask);
        area->set_monitoring(true);
        add_child(area);
    }
    void _gui_input(InputEvent& e) override {
        log << e.to_string().section(QLatin1Char(' '), 0, 0);
        // The motion comes in the card's own units; the scale turns it into the parent's, in which
        // the position is kept. One factor serves both axes, so the scale is taken to be uniform.
        if (e.type == InputEvent::Type::Drag) set_position(get_position() + e.relative * get_scale().x());
        if (e.type == InputEvent::Type::LongPress) long_pressed = true;
        if (e.is_action_released(QStringLiteral("ui_leftclick"))) {
            was_dragged = e.was_dragged;
            // Asked at the moment of release, so it gives the targets under the card where it was
            // let go.
            dropped_on = area->get_overlapping_areas();
        }
    }
};

// The rectangle is kept at the area's own origin and the place goes into its position. The layer
// is a bit value that a card's mask has to contain.
Area* add_target(Node* parent, const QString& name, const QRectF& rect, uint32_t layer) {
    auto* a = new Area;
    a->set_name(name);
    a->set_rect(QRectF(QPointF(), rect.size()));
    a->set_position(rect.topLeft());
    a->set_collision_layer(layer);
    a->set_collision_mask(0);
    parent->add_child(a);
    return a;
}

class Input : public World {
protected:
    void SetUp() override {
        World::SetUp();
        input = std::make_unique<InputDispatcher>(&tree());
        // A fixed distance in place of the platform's, so the moves below start a drag or not
        // regardless of the system's settings.
        input->set_drag_threshold(10);
    }
    void TearDown() override {
        input.reset();
        World::TearDown();
    }
    std::unique_ptr<InputDispatcher> input;
};

TEST_F(Input, PressMoveReleaseDragsACardOntoTheTargetsItsMaskAllows) {
    enum class Via { Mouse, Touch };
    // Both kinds of pointer run the same steps and must give the same result.
    for (Via via : {Via::Mouse, Via::Touch}) {
        SCOPED_TRACE(via == Via::Mouse ? "mouse" : "touch");
        auto* board = add<engine::CanvasItem>(root(), "Board");
        Area* tab = add_target(board, "HeroTab", QRectF(600, 100, 120, 160), 2);
        Area* token = add_target(board, "Damage", QRectF(610, 110, 50, 50), 8);
        Area* room = add_target(board, "Room", QRectF(600, 100, 200, 200), 16);  // not in the mask
        add_target(board, "Far", QRectF(1500, 900, 100, 100), 2);
        auto* card = add<TestCard>(board, "Card");
        // The mask is 2 | 8 = 10, which shares a bit with HeroTab (2) and Damage (8) but none with
        // Room (16). Far has a matching layer but lies out of reach.
        card->build(2 | 8);
        card->set_position(QPointF(100, 100));
        QStringList entered;
        QObject::connect(tab, &Area::area_entered,
                         [&](Area* a) { entered << "tab<-" + a->get_parent()->get_name(); });
        QObject::connect(room, &Area::area_entered, [&](Area*) { entered << "room"; });

        auto press = [&](QPointF p) { via == Via::Mouse ? input->mouse_press(p) : input->touch_press(p); };
        auto move = [&](QPointF p) { via == Via::Mouse ? input->mouse_move(p) : input->touch_move(p); };
        auto release = [&](QPointF p) {
            via == Via::Mouse ? input->mouse_release(p) : input->touch_release(p);
        };

        press(QPointF(150, 170));
        EXPECT_EQ(input->get_pressed_target(), card);
        move(QPointF(155, 172));  // under the threshold: no drag yet
        // The pointer went 5 across and 2 down, about 5.4, which is under the threshold of 10.
        EXPECT_EQ(card->get_position(), QPointF(100, 100));
        for (int i = 1; i <= 10; ++i) {
            // Ten steps of (52, 3) end at (670, 200). Had the drag counted only from the last
            // small move, (5, 2) would be missing and the card would stop at (615, 128) instead of
            // (620, 130).
            move(QPointF(150 + 52.0 * i, 170 + 3.0 * i));
            // Runs a frame after each move, so that entering a target is noticed on the way and
            // not just at the end.
            advance(1.0 / 60);
        }
        // The first drag event carries the motion since the press: the card keeps its grip point.
        EXPECT_EQ(card->get_position(), QPointF(100 + 520, 100 + 30));
        // One entry also shows that the tab did not report the card again on each later frame.
        EXPECT_EQ(entered, QStringList{"tab<-Card"});
        release(QPointF(670, 200));
        EXPECT_TRUE(card->was_dragged);
        // The card covers x 620 to 720 and y 130 to 270, which overlaps both targets, and Room
        // too, which the mask keeps out. The comparison includes the order.
        std::vector<Area*> expected{tab, token};
        EXPECT_EQ(card->dropped_on, expected);
        EXPECT_FALSE(input->is_gesture_active());
        EXPECT_FALSE(input->is_action_pressed("ui_leftclick"));
        // Leaves the tree empty for the second pass, and drops the connections whose lambdas refer
        // to this pass's list.
        board->free();
    }
}

TEST_F(Input, LongPressIsToldFromAClickOnTheVirtualClock) {
    auto* card = add<TestCard>(root(), "Card");
    card->build(0);
    input->set_long_press_time(0.5);
    // A click: press and release within the time.
    input->touch_press(QPointF(50, 50));
    // Just under the 0.5 s set above.
    advance(0.45);
    EXPECT_FALSE(card->long_pressed);
    input->touch_release(QPointF(50, 50));
    EXPECT_FALSE(card->long_pressed);
    EXPECT_FALSE(card->was_dragged);
    // Held past the time: one LongPress event, and the release says so.
    advance(1.0);
    int long_presses = 0;
    QObject::connect(input.get(), &InputDispatcher::event_delivered, [&](InputEvent* e) {
        if (e->type == InputEvent::Type::LongPress) ++long_presses;
    });
    bool release_was_long = false;
    // Overwritten by every release, so it has to be read before the next one.
    QObject::connect(input.get(), &InputDispatcher::event_delivered, [&](InputEvent* e) {
        if (e->is_action_released("ui_leftclick")) release_was_long = e->was_long_press;
    });
    input->mouse_press(QPointF(50, 50));
    // Stops at 0.49 s, and the next 0.05 s crosses the limit. The further second after that shows
    // that holding on does not repeat the event.
    advance(0.49);
    EXPECT_EQ(long_presses, 0);
    advance(0.05);
    EXPECT_EQ(long_presses, 1);
    EXPECT_TRUE(card->long_pressed);
    advance(1.0);
    EXPECT_EQ(long_presses, 1);
    input->mouse_release(QPointF(50, 50));
    EXPECT_TRUE(release_was_long);
    // The long press follows the unscaled clock: a slowed game does not stretch it.
    tree().set_time_scale(0.25);
    input->mouse_press(QPointF(50, 50));
    // On the scaled clock this would be only about 0.14 s, too short for a long press.
    advance(0.55);
    EXPECT_EQ(long_presses, 2);
    input->mouse_release(QPointF(50, 50));
    // A drag before the time is no long press.
    input->mouse_press(QPointF(50, 50));
    // Moving 40 passes the threshold of 10, so the press becomes a drag and its pending long press
    // is dropped, even though the button stays down for another second.
    input->mouse_move(QPointF(90, 50));
    advance(1.0);
    EXPECT_EQ(long_presses, 2);
    input->mouse_release(QPointF(90, 50));
}

TEST_F(Input, DoubleClickIsUnder250UnscaledMilliseconds) {
    struct Case {
        int64_t gap_usec;
        double time_scale;
        bool double_click;
    } cases[] = {{249000, 1.0, true}, {250000, 1.0, false}, {249000, 3.0, true}, {250000, 0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gap_usec << " us at scale " << c.time_scale);
        tree().set_time_scale(c.time_scale);
        bool seen = false;
        auto hook = QObject::connect(input.get(), &InputDispatcher::event_delivered, [&](InputEvent* e) {
            if (e->is_action_pressed("ui_leftclick")) seen = e->double_click;
        });
        // Puts a full second after the previous row's last click, or this row's first press could
        // count as the second of a pair.
        advance(1.0);
        input->mouse_press(QPointF(10, 10));
        input->mouse_release(QPointF(10, 10));
        EXPECT_FALSE(seen);
        // Steps by whole microseconds, so a gap of 249000 or 250000 is exact and free of rounding
        // from seconds.
        tree().step(c.gap_usec);
        input->mouse_press(QPointF(10, 10));
        input->mouse_release(QPointF(10, 10));
        EXPECT_EQ(seen, c.double_click);
        // The lambda writes to a variable of this loop pass, so it must not outlive it.
        QObject::disconnect(hook);
    }
}

// Records the order in which nodes see events; optionally handles them.
class Probe : public Control {
public:
    // Has to be set before the first mouse button event, as it is used without a null check.
    QStringList* order = nullptr;
    bool handle_input = false;
    void _input(InputEvent& e) override {
        if (e.type != InputEvent::Type::MouseButton) return;
        *order << get_name() + ":input";
        // Set after the name is logged, so the node that handles the event still shows in the
        // list.
        if (handle_input) e.set_handled();
    }
    void _gui_input(InputEvent& e) override {
        if (e.type == InputEvent::Type::MouseButton) *order << get_name() + ":gui";
    }
    void _unhandled_input(InputEvent& e) override {
        if (e.type == InputEvent::Type::MouseButton) *order << get_name() + ":unhandled";
    }
};

TEST_F(Input, EventsReachTheFrontMostNodeFirstAndStopWhenHandled) {
    QStringList order;
    auto make = [&](Node* parent, const QString& name, QRectF r) {
        auto* p = add<Probe>(parent, name);
        p->order = &order;
        p->set_position(r.topLeft());
        p->set_size(r.size());
        return p;
    };
    Probe* back = make(root(), "Back", QRectF(0, 0, 400, 400));
    Probe* front = make(root(), "Front", QRectF(100, 100, 100, 100));
    Probe* raised = make(root(), "Raised", QRectF(150, 150, 100, 100));
    raised->set_z_index(5);
    raised->set_visible(true);
    // Earlier in tree order but higher z: it is in front of "Front".
    root()->move_child(raised, 0);

    input->mouse_press(QPointF(160, 160));
    // All three see _input whatever the pointer's place, sorted front to back. The gui pass goes
    // to the hit node alone, and with the default filter it ends there: Front and Back also lie
    // under (160, 160) but get nothing, and no unhandled pass follows.
    EXPECT_EQ(order, (QStringList{"Raised:input", "Front:input", "Back:input", "Raised:gui"}));
    input->mouse_release(QPointF(160, 160));

    // Pass lets the parent control see what its child did not handle.
    order.clear();
    // Placed relative to Front, so it covers 100 to 150 on both axes in the tree.
    Probe* child = make(front, "Child", QRectF(0, 0, 50, 50));
    child->set_mouse_filter(Control::MouseFilter::Pass);
    raised->set_visible(false);
    input->mouse_press(QPointF(110, 110));
    // Child passes the press up to Front, its parent, where it stops. Back lies under the same
    // point but is not a parent of either, so it is not asked.
    EXPECT_EQ(order.filter(":gui"), (QStringList{"Child:gui", "Front:gui"}));
    input->mouse_release(QPointF(110, 110));

    // Ignore makes a control transparent to the pointer; nothing under it means unhandled_input runs.
    order.clear();
    back->set_mouse_filter(Control::MouseFilter::Ignore);
    // Only Back covers this point, and it now lets the pointer through, so there is no gui target.
    input->mouse_press(QPointF(300, 300));
    EXPECT_EQ(order.filter(":gui"), QStringList{});
    // All four probes are counted, including Raised, which is hidden: hiding takes a node out of
    // the hit test but not out of this pass.
    EXPECT_EQ(order.filter(":unhandled").size(), 4);
    input->mouse_release(QPointF(300, 300));

    // Handled in _input: nobody behind it, no gui pass, no unhandled pass.
    order.clear();
    front->handle_input = true;
    input->mouse_press(QPointF(110, 110));
    // Raised is hidden but still comes first, as _input goes by order and not by visibility. Child
    // precedes its parent Front, and Back is cut off.
    EXPECT_EQ(order, (QStringList{"Raised:input", "Child:input", "Front:input"}));
}

TEST_F(Input, PickableAreasTakePartInTheHitTest) {
    Area* token = add_target(root(), "Token", QRectF(100, 100, 40, 40), 8);
    Area* plain = add_target(root(), "Plain", QRectF(300, 100, 40, 40), 8);
    token->set_input_pickable(true);
    QStringList seen;
    QObject::connect(token, &Area::input_event,
                     [&](InputEvent* e) { seen << "token:" + e->to_string().section(' ', 0, 0); });
    QObject::connect(plain, &Area::input_event, [&](InputEvent*) { seen << "plain"; });
    EXPECT_EQ(input->hit_test(QPointF(120, 120)), token);
    // Plain was not made pickable, so the pointer finds nothing there.
    EXPECT_EQ(input->hit_test(QPointF(320, 120)), nullptr);
    input->touch_press(QPointF(120, 120));
    input->touch_release(QPointF(120, 120));
    input->touch_press(QPointF(320, 120));
    input->touch_release(QPointF(320, 120));
    // One entry for the press and one for the release, and none from the two touches on Plain.
    EXPECT_EQ(seen, (QStringList{"token:Touch", "token:Touch"}));
    // A hidden area is not hit.
    token->hide();
    EXPECT_EQ(input->hit_test(QPointF(120, 120)), nullptr);
}

TEST_F(Input, KeysMapToActions) {
    const InputDispatcher& d = *input;
    // The actions are compared as whole lists, in order. Control adds ui_save to the plain S
    // action and does not replace it, Shift does not keep K from matching, and a key without a
    // mapping gives an empty list.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QStringList actions;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, {"ui_cancel"}},
        {Qt::Key_Return, Qt::NoModifier, {"ui_accept"}},
        {Qt::Key_4, Qt::NoModifier, {"ui_select4"}},
        {Qt::Key_Tab, Qt::NoModifier, {"ui_focus_next"}},
        {Qt::Key_S, Qt::NoModifier, {"ui_key_s"}},
        {Qt::Key_S, Qt::ControlModifier, {"ui_key_s", "ui_save"}},
        {Qt::Key_K, Qt::ShiftModifier, {"ui_key_k"}},
        {Qt::Key_Q, Qt::NoModifier, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QStringList seen;
        auto hook = QObject::connect(input.get(), &InputDispatcher::event_delivered,
                                     [&](InputEvent* e) { seen = e->actions; });
        input->key(c.key, true, c.mods);
        // Checked before the key goes up, because the release event overwrites the same list.
        EXPECT_EQ(seen, c.actions);
        for (const QString& a : c.actions) EXPECT_TRUE(d.is_action_pressed(a)) << a.toStdString();
        // Also clears the state for the next row, as two rows use the S key.
        input->key(c.key, false, c.mods);
        for (const QString& a : c.actions) EXPECT_FALSE(d.is_action_pressed(a)) << a.toStdString();
        QObject::disconnect(hook);
    }
    // Compares the names the engine lists as defaults with those the dispatcher's own map holds,
    // which the few keys above do not cover.
    for (const QString& name : engine::InputMap::default_action_names())
        EXPECT_TRUE(d.input_map().has_action(name)) << name.toStdString();
}

TEST_F(Input, HoverReportsEnterExitAndTheCursorShape) {
    auto* a = add<Probe>(root(), "A");
    QStringList order;
    a->order = &order;
    a->set_size(QSizeF(100, 100));
    // Set as a Qt dynamic property holding an int, which the dispatcher has to look up by name
    // when the pointer comes in.
    a->setProperty("mouse_default_cursor_shape", int(Qt::PointingHandCursor));
    int entered = 0, exited = 0;
    QList<int> shapes;
    QObject::connect(a, &Control::mouse_entered, [&] { ++entered; });
    QObject::connect(a, &Control::mouse_exited, [&] { ++exited; });
    QObject::connect(input.get(), &InputDispatcher::cursor_shape_changed, [&](int s) { shapes << s; });
    // The moves go in, stay inside and leave. The middle one must report nothing, so there is one
    // enter, one exit and two shape changes, the last back to the arrow.
    input->mouse_move(QPointF(50, 50));
    input->mouse_move(QPointF(60, 50));
    input->mouse_move(QPointF(500, 50));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(shapes, (QList<int>{Qt::PointingHandCursor, Qt::ArrowCursor}));
}

TEST(InputCursors, PicturesScaleWithTheWindowAndAreCapped) {
    struct Case {
        QSize image;
        double window_scale;
        QSize expected;
    } cases[] = {
        {{203, 135}, 1.5, {203, 135}},  // file size at 1.5
        {{300, 280}, 1.5, {256, 239}},  // capped at 256
        {{203, 135}, 0.75, {102, 68}},  // half size
        {{300, 280}, 3.0, {256, 239}},
    };
    // The pictures are drawn for a window scale of 1.5, so the factor is window_scale / 1.5. At
    // 0.75 that is half: 203 x 135 gives 101.5 x 67.5, rounded up to 102 x 68. The cap keeps the
    // proportions: 300 shrinks to 256, and 280 becomes 238.9, so 239. At 3.0 the doubled size runs
    // into the same cap.
    for (const Case& c : cases) {
        QImage img(c.image, QImage::Format_ARGB32);
        img.fill(Qt::red);
        const QImage out =
            engine::MouseCursors::scale_image(img, QPointF(c.window_scale, c.window_scale) / 1.5, 256);
        EXPECT_EQ(out.size(), c.expected) << c.image.width() << " at " << c.window_scale;
    }
    engine::MouseCursors cursors;
    QImage d(203, 135, QImage::Format_ARGB32), s(203, 135, QImage::Format_ARGB32),
        a(300, 280, QImage::Format_ARGB32);
    // One plain colour per picture, so that a single pixel tells later which one is in use.
    d.fill(Qt::white);
    s.fill(Qt::green);
    a.fill(Qt::blue);
    cursors.set_images(d, s, a);
    cursors.update_for_scale(QPointF(1.5, 1.5));
    // The hand's hot spot differs from the (8, 8) that arrow and cross share, so a mix-up between
    // the shapes would show.
    EXPECT_EQ(cursors.cursor(Qt::PointingHandCursor).hotSpot(), QPoint(25, 25));
    EXPECT_EQ(cursors.cursor(Qt::ArrowCursor).hotSpot(), QPoint(8, 8));  // the fingertip
    EXPECT_EQ(cursors.cursor(Qt::CrossCursor).hotSpot(), QPoint(8, 8));
    cursors.update_for_scale(QPointF(0.75, 0.75));  // half size: the fingertip moves with it
    EXPECT_EQ(cursors.cursor(Qt::ArrowCursor).hotSpot(), QPoint(4, 4));
    cursors.update_for_scale(QPointF(1.5, 1.5));
    EXPECT_EQ(cursors.image(Qt::ArrowCursor).pixelColor(0, 0), QColor(Qt::white));
    // Swaps the arrow's picture from the first image to the second without another call to
    // update_for_scale.
    cursors.set_arrow_selected(true);
    EXPECT_EQ(cursors.image(Qt::ArrowCursor).pixelColor(0, 0), QColor(Qt::green));
    QWidget w;
    // An attached widget follows from here on: hiding the mouse gives it a blank cursor, and
    // showing it brings the picture back, not the system's arrow.
    cursors.attach(&w);
    cursors.set_mouse_visible(false);
    EXPECT_EQ(w.cursor().shape(), Qt::BlankCursor);
    cursors.set_mouse_visible(true);
    EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
}

// The window's own events, through the view, at half the design size.
TEST_F(Input, ViewMapsWindowPixelsToDesignCoordinates) {
    QGraphicsScene scene;
    engine::GameView view(&tree(), &scene);
    engine::ViewInput view_input(&view, input.get());
    view.resize(960, 540);
    view.show();
    // Lets the resize and the show take effect first, as the scale read next depends on the view's
    // real size.
    QCoreApplication::processEvents();
    // The view keeps a small margin when it fits the canvas: about half scale.
    const double scale = view.view_scale();
    // ASSERT, because the expected values that follow are all worked out from this scale.
    ASSERT_NEAR(scale, 0.5, 0.01);
    // The threshold stays at the platform's distance in window pixels.
    EXPECT_NEAR(input->get_drag_threshold(), QGuiApplication::styleHints()->startDragDistance() / scale,
                1e-9);

    auto* card = add<TestCard>(root(), "Card");
    card->build(4);
    card->set_position(QPointF(200, 200));
    Area* slot = add_target(root(), "Slot", QRectF(1000, 600, 200, 200), 4);
    // Mouse events go to the viewport, where Qt delivers them for a scroll area; the key further
    // down goes to the view itself.
    QWidget* vp = view.viewport();
    // The third argument is the button that changed and the fourth those still down, so a move has
    // no button of its own but a held left one, and the release holds none.
    auto send = [&](QEvent::Type type, QPoint window, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(window), vp->mapToGlobal(QPointF(window)), b, held, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    };
    // Letterbox bars shift the canvas inside the window: measure from where design (0, 0) lies.
    const QPoint origin = view.mapFromScene(QPointF(0, 0));
    // At about half scale this is near (250, 270) in design units, inside the card's 200 to 300 by
    // 200 to 340.
    send(QEvent::MouseButtonPress, origin + QPoint(125, 135), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(input->get_pressed_target(), card);
    // The origin is rounded to whole window pixels, and one of those is about two design units,
    // hence the wide tolerance.
    EXPECT_NEAR(input->get_mouse_position().x(), 125 / scale, 2.0);
    EXPECT_NEAR(input->get_mouse_position().y(), 135 / scale, 2.0);
    // The eighth move ends at (525, 335), where the button is then released, so the release itself
    // adds no motion.
    for (int i = 1; i <= 8; ++i)
        send(QEvent::MouseMove, origin + QPoint(125 + 50 * i, 135 + 25 * i), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, origin + QPoint(525, 335), Qt::LeftButton, Qt::NoButton);
    // 400 x 200 window pixels are about 800 x 400 design pixels.
    EXPECT_NEAR(card->get_position().x(), 200 + 400 / scale, 1.0);
    EXPECT_NEAR(card->get_position().y(), 200 + 200 / scale, 1.0);
    // The card lands near (1000, 600), on top of the slot. No clock step is made between the moves
    // and the release, so the overlap has to be right without one.
    EXPECT_EQ(card->dropped_on, std::vector<Area*>{slot});

    // Keys reach the dispatcher through the view too.
    bool cancel = false;
    // Keeps a true once seen, so an event after the key press can't clear it.
    QObject::connect(input.get(), &InputDispatcher::event_delivered,
                     [&](InputEvent* e) { cancel = cancel || e->is_action_pressed("ui_cancel"); });
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &key);
    EXPECT_TRUE(cancel);
    // No release was sent, so the action still counts as held.
    EXPECT_TRUE(input->is_action_pressed("ui_cancel"));
}

}  // namespace
