#pragma once
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/CanvasItem.h"
#include "engine/DeleteWatch.h"
#include "engine/InputEvent.h"
#include "engine/InputMap.h"
#include "engine/SceneTree.h"

namespace engine {

class SceneTree;
class Node;
class CanvasItem;
class Control;
class Area;

// The one input path. The view (ViewInput), tests and bots feed it raw events in design
// coordinates; it matches them to actions, turns the held pointer into drag and long-press
// gestures on the tree's unscaled clock, and delivers each event to the nodes:
//   1. _input() on every node of the tree, front-most first (higher z, then later in tree order);
//   2. the gui pass for pointer events: the front-most visible Control under the pointer whose
//      mouse_filter is not Ignore (or a pickable Area) gets Control::_gui_input and its gui_input
//      signal; while a press is held, the control that took it gets every pointer event until
//      the release, wherever the pointer is. Stop marks the event handled; Pass hands it to the
//      parent control;
//   3. _unhandled_input() on every node, front-most first.
// Marking the event handled ends delivery. The event_delivered signal then sees it, handled or not.
//
// Mouse and touch share the gesture path: a left press or a touch starts it; moving past the drag
// threshold (QStyleHints::startDragDistance) makes every further move also a Drag event (its
// `relative` counts from the press for the first one); holding still for long_press_time delivers
// one LongPress event; the release tells whether it ended a drag or a long press.
//
// A button plugs in by overriding Control::_gui_input: a left press calls press(), the release
// calls release(has_global_point(event.position)), and _mouse_entered/_mouse_exited call
// set_hovered(true/false).
class InputDispatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int64_t DOUBLE_CLICK_MSEC = 250;
    static constexpr double DEFAULT_LONG_PRESS_TIME = 0.5;

    explicit InputDispatcher(SceneTree* tree, QObject* parent = nullptr);
    ~InputDispatcher() override;

    SceneTree* tree() const { return tree_; }
    InputMap& input_map() { return map_; }
    const InputMap& input_map() const { return map_; }

    // Feeds one raw event: MouseButton, MouseMotion, Key, Touch (down/up) or a touch Drag (a move
    // of a finger). Relative motion and actions are filled in here.
    void feed(InputEvent event);

    // Short forms for tests and bots.
    void mouse_press(const QPointF& pos, Qt::MouseButton button = Qt::LeftButton);
    void mouse_release(const QPointF& pos, Qt::MouseButton button = Qt::LeftButton);
    void mouse_move(const QPointF& pos);
    void touch_press(const QPointF& pos, int index = 0);
    void touch_move(const QPointF& pos, int index = 0);
    void touch_release(const QPointF& pos, int index = 0);
    void key(int key, bool pressed, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void tap_key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);

    bool is_action_pressed(const QString& action) const { return held_actions_.contains(action); }
    QPointF get_mouse_position() const { return pointer_; }
    Qt::MouseButtons get_mouse_buttons() const { return buttons_; }

    double get_drag_threshold() const { return drag_threshold_; }
    void set_drag_threshold(double design_px) { drag_threshold_ = design_px; }
    double get_long_press_time() const { return double(long_press_ticks_) / 1e6; }
    void set_long_press_time(double seconds);

    bool is_gesture_active() const { return down_; }
    bool is_dragging() const { return down_ && dragging_; }
    // The node that took the current press (null when none).
    Node* get_pressed_target() const { return target_.data(); }
    Control* get_hovered_control() const { return hovered_.data(); }

    // The front-most receiver of the gui pass at a design point: a Control or a pickable Area.
    // A point outside an ancestor that clips its children (a ScrollBox) misses what it clips.
    Node* hit_test(const QPointF& pos) const;
    // Whether the event is a press or release of the gesture's pointer (left button, first finger).
    static bool is_gesture_button(const InputEvent& e) {
        return (e.type == InputEvent::Type::MouseButton && e.button == Qt::LeftButton) ||
               (e.type == InputEvent::Type::Touch && e.touch_index == 0);
    }

signals:
    // Every event after delivery (the general input hook).
    void event_delivered(engine::InputEvent* event);
    // The hovered control asks for another pointer shape (its "mouse_default_cursor_shape"
    // property, a Qt::CursorShape; the arrow when it has none).
    void cursor_shape_changed(int shape);

private:
    struct Entry {
        Node* node = nullptr;  // alive while no node taking input goes; see DeleteWatch
        int z = 0;
        // What the gui pass may pick: set once when the order is built (at most one of them).
        Control* control = nullptr;
        Area* area = nullptr;
        // Whether its class has its own _input / _unhandled_input.
        bool input = false;
        bool unhandled = false;
    };
    // The front-to-back order of the nodes input can reach, kept while none of them comes, goes
    // or moves and no z changes: events come far more often than either. Shared, so that a delivery keeps the
    // order it started with while its handlers change the tree.
    struct Order {
        const Node* root = nullptr;
        int64_t input_version = -1;
        int64_t z_version = -1;
        std::vector<Entry> entries;
    };
    using OrderPtr = std::shared_ptr<const Order>;
    enum class Kind : uint8_t { Plain, CanvasItem, Control, Area };
    Kind kind_of(const Node* n) const;
    OrderPtr front_to_back() const;
    bool order_current() const;
    Node* hit_test(const QPointF& pos, const Order& order, const DeleteWatch* watch = nullptr) const;
    void pointer_down(InputEvent& e);
    void pointer_move(InputEvent& e);
    void pointer_up(InputEvent& e);
    void deliver(InputEvent& e, Node* gui_target);
    void gui_pass(InputEvent& e, Node* target);
    void update_hover(const Order& order);
    void check_long_press();

    QPointer<SceneTree> tree_;
    InputMap map_;
    QSet<QString> held_actions_;
    QPointF pointer_;
    Qt::MouseButtons buttons_ = Qt::NoButton;
    double drag_threshold_ = 10.0;
    int64_t long_press_ticks_ = int64_t(DEFAULT_LONG_PRESS_TIME * 1e6);

    // The gesture of the held pointer.
    bool down_ = false;
    bool dragging_ = false;
    bool long_pressed_ = false;
    InputEvent::Source down_source_ = InputEvent::Source::Mouse;
    int down_touch_ = 0;
    QPointF down_pos_;
    QPointF last_drag_pos_;
    int64_t down_tick_ = 0;
    QPointer<Node> target_;

    int64_t last_press_msec_ = -1000000;
    QPointF last_press_pos_;
    QPointer<Control> hovered_;
    int cursor_shape_ = Qt::ArrowCursor;
    QMetaObject::Connection frame_hook_;
    mutable OrderPtr order_;
    // Kept between rebuilds of the order, so that a rebuild does not allocate.
    struct Walked {
        Node* n;
        int z;
    };
    mutable std::vector<Walked> scratch_flat_, scratch_stack_;
};

}  // namespace engine
