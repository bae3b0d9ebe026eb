#pragma once
#include <QPointF>
#include <QString>
#include <QStringList>
#include <Qt>
#include <cstdint>

namespace engine {

// One input event as the engine sees it: positions are design coordinates (1920x1080 canvas),
// whatever the window's size. The dispatcher fills in the actions the event matches.
class InputEvent {
public:
    enum class Type : uint8_t {
        MouseButton,  // press or release of a mouse button, wheel steps too
        MouseMotion,  // the pointer moved
        Key,
        Touch,      // a finger went down or up
        Drag,       // the held pointer (finger, or mouse with the left button) moved past the drag threshold
        LongPress,  // the held pointer stayed put for the long-press time
    };
    enum class Source : uint8_t { Mouse, Touch, Keyboard };

    Type type = Type::MouseMotion;
    Source source = Source::Mouse;
    QPointF position;                         // design coordinates
    QPointF relative;                         // motion since the previous motion or drag event
    Qt::MouseButton button = Qt::NoButton;    // MouseButton: the button that changed
    Qt::MouseButtons buttons = Qt::NoButton;  // buttons held after the event
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int key = 0;  // Key: a Qt::Key
    int touch_index = 0;
    int wheel_steps = 0;  // MouseButton with NoButton: wheel steps, up positive
    bool pressed = false;
    bool echo = false;            // a key repeat
    bool double_click = false;    // a press soon after the previous press at the same spot
    bool was_dragged = false;     // a release that ends a drag
    bool was_long_press = false;  // a release that ends a long press
    QStringList actions;          // actions this event matches (press or release)
    int64_t time_msec = 0;        // the tree's millisecond clock at dispatch

    bool is_pointer() const { return type != Type::Key; }
    bool is_action(const QString& action) const { return actions.contains(action); }
    bool is_action_pressed(const QString& action) const { return pressed && !echo && is_action(action); }
    bool is_action_released(const QString& action) const {
        return !pressed && is_action(action) && !is_motion();
    }
    bool is_motion() const { return type == Type::MouseMotion || type == Type::Drag; }

    void set_handled() { handled_ = true; }
    bool is_handled() const { return handled_; }

    // A short text form for logs ("MouseButton left pressed @(10,20)").
    QString to_string() const;

    static InputEvent mouse_button(Qt::MouseButton button, bool pressed, const QPointF& pos,
                                   Qt::MouseButtons held = Qt::NoButton);
    static InputEvent mouse_wheel(const QPointF& pos, int steps);
    static InputEvent mouse_motion(const QPointF& pos, Qt::MouseButtons held = Qt::NoButton);
    static InputEvent key_event(int key, bool pressed, Qt::KeyboardModifiers mods = Qt::NoModifier,
                                bool echo = false);
    static InputEvent touch(int index, bool pressed, const QPointF& pos);
    static InputEvent touch_drag(int index, const QPointF& pos);

private:
    bool handled_ = false;
};

}  // namespace engine
