/*
 * Builds input events and prints them for logs. Each factory starts from a default event and sets
 * the fields its type needs; relative motion, actions and time stay at their defaults until the
 * dispatcher fills them in.
 */
#include "engine/InputEvent.h"

namespace engine {

namespace {
const char* type_name(InputEvent::Type t) {
    // There is no default case, so a compiler can warn when a new type lacks a name.
    switch (t) {
        case InputEvent::Type::MouseButton:
            return "MouseButton";
        case InputEvent::Type::MouseMotion:
            return "MouseMotion";
        case InputEvent::Type::Key:
            return "Key";
        case InputEvent::Type::Touch:
            return "Touch";
        case InputEvent::Type::Drag:
            return "Drag";
        case InputEvent::Type::LongPress:
            return "LongPress";
    }
    return "?";
}
}  // namespace

// Buttons and keys print as numbers: a left press at (10,20) reads "MouseButton button=1 pressed
// @(10,20)". Keys have no position to print.
QString InputEvent::to_string() const {
    QString s = QLatin1String(type_name(type));
    if (type == Type::Key) s += QStringLiteral(" key=%1").arg(key);
    if (type == Type::MouseButton) s += QStringLiteral(" button=%1").arg(int(button));
    if (type == Type::Touch) s += QStringLiteral(" index=%1").arg(touch_index);
    if (type == Type::MouseButton || type == Type::Touch || type == Type::Key)
        s += pressed ? QStringLiteral(" pressed") : QStringLiteral(" released");
    if (is_pointer()) s += QStringLiteral(" @(%1,%2)").arg(position.x()).arg(position.y());
    return s;
}

// held may be the state before or after the change, since the button is set or cleared here either
// way: Left held and Right pressed gives both.
InputEvent InputEvent::mouse_button(Qt::MouseButton button, bool pressed, const QPointF& pos,
                                    Qt::MouseButtons held) {
    InputEvent e;
    e.type = Type::MouseButton;
    e.source = Source::Mouse;
    e.button = button;
    e.pressed = pressed;
    e.position = pos;
    e.buttons = held;
    if (pressed)
        e.buttons |= button;
    else
        e.buttons &= ~Qt::MouseButtons(button);
    return e;
}

// A wheel event is a MouseButton event whose button stays NoButton, which keeps it out of the
// gesture path. It counts as pressed, and no release follows.
InputEvent InputEvent::mouse_wheel(const QPointF& pos, int steps) {
    InputEvent e;
    e.type = Type::MouseButton;
    e.source = Source::Mouse;
    e.position = pos;
    e.wheel_steps = steps;
    e.pressed = true;
    return e;
}

InputEvent InputEvent::mouse_motion(const QPointF& pos, Qt::MouseButtons held) {
    InputEvent e;
    e.type = Type::MouseMotion;
    e.source = Source::Mouse;
    e.position = pos;
    e.buttons = held;
    return e;
}

InputEvent InputEvent::key_event(int key, bool pressed, Qt::KeyboardModifiers mods, bool echo) {
    InputEvent e;
    e.type = Type::Key;
    e.source = Source::Keyboard;
    e.key = key;
    e.pressed = pressed;
    e.modifiers = mods;
    e.echo = echo;
    return e;
}

InputEvent InputEvent::touch(int index, bool pressed, const QPointF& pos) {
    InputEvent e;
    e.type = Type::Touch;
    e.source = Source::Touch;
    e.touch_index = index;
    e.pressed = pressed;
    e.position = pos;
    return e;
}

// This is a raw finger move, not yet a recognised drag: for finger 0 the dispatcher turns it into
// motion and applies the threshold itself.
InputEvent InputEvent::touch_drag(int index, const QPointF& pos) {
    InputEvent e;
    e.type = Type::Drag;
    e.source = Source::Touch;
    e.touch_index = index;
    e.position = pos;
    e.pressed = true;
    return e;
}

}  // namespace engine
