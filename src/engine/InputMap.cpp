/*
 * Keeps named actions with their key, mouse button and touch bindings, and tells which actions an
 * event matches. actions_ holds the bindings and order_ the names in the order they were added;
 * the two must change together, as match() walks order_ and looks each name up in actions_.
 * Whether the event is a press or a release plays no part in matching.
 */
#include "engine/InputMap.h"

#include "engine/InputEvent.h"

namespace engine {

const QStringList& InputMap::default_action_names() {
    // Built once, on the first call, and then shared by later callers.
    static const QStringList names = [] {
        QStringList n{QStringLiteral("ui_leftclick"), QStringLiteral("ui_rightclick"),
                      QStringLiteral("ui_cancel"), QStringLiteral("ui_accept")};
        for (int i = 2; i <= 6; ++i) n << QStringLiteral("ui_select%1").arg(i);
        n << QStringLiteral("ui_focus_next");
        for (QChar c : QStringLiteral("twseaphxlk")) n << QStringLiteral("ui_key_") + c;
        n << QStringLiteral("ui_save");
        return n;
    }();
    return names;
}

InputMap InputMap::defaults() {
    InputMap m;
    for (const QString& a : default_action_names()) m.add_action(a);
    m.add_mouse_button(QStringLiteral("ui_leftclick"), Qt::LeftButton);
    m.add_touch(QStringLiteral("ui_leftclick"));
    m.add_mouse_button(QStringLiteral("ui_rightclick"), Qt::RightButton);
    m.add_key(QStringLiteral("ui_cancel"), Qt::Key_Escape);
    m.add_key(QStringLiteral("ui_accept"), Qt::Key_Enter);
    m.add_key(QStringLiteral("ui_accept"), Qt::Key_Return);
    m.add_key(QStringLiteral("ui_accept"), Qt::Key_Space);
    // The digit keys follow one another in Qt's key codes, so Key_0 + 2 is Key_2.
    for (int i = 2; i <= 6; ++i) m.add_key(QStringLiteral("ui_select%1").arg(i), Qt::Key_0 + i);
    m.add_key(QStringLiteral("ui_focus_next"), Qt::Key_Tab);
    // Letter keys are consecutive too: 't' is 19 after 'a', and Key_A + 19 is Key_T.
    for (QChar c : QStringLiteral("twseaphxlk"))
        m.add_key(QStringLiteral("ui_key_") + c, Qt::Key_A + (c.unicode() - 'a'));
    m.add_key(QStringLiteral("ui_save"), Qt::Key_S, Qt::ControlModifier);
    return m;
}

void InputMap::add_action(const QString& name) {
    // Adding a known name keeps its bindings and its place in the order.
    if (actions_.contains(name)) return;
    actions_.insert(name, Action{});
    order_ << name;
}

void InputMap::erase_action(const QString& name) {
    actions_.remove(name);
    order_.removeAll(name);
}

QStringList InputMap::get_actions() const {
    return order_;
}

void InputMap::add_key(const QString& action, int key, Qt::KeyboardModifiers mods, bool exact) {
    // Creates the action if needed, so a binding can be added without declaring its name first.
    // Further keys are alternatives: any one of them matches.
    add_action(action);
    actions_[action].keys.push_back(KeyBinding{key, mods, exact});
}

void InputMap::add_mouse_button(const QString& action, Qt::MouseButton button) {
    add_action(action);
    actions_[action].mouse_buttons.push_back(button);
}

void InputMap::add_touch(const QString& action) {
    add_action(action);
    actions_[action].touch = true;
}

void InputMap::clear_bindings(const QString& action) {
    // The action keeps its name and place but matches nothing until it is bound again. Unknown
    // names are not created.
    if (actions_.contains(action)) actions_[action] = Action{};
}

const InputMap::Action* InputMap::get_action(const QString& name) const {
    auto it = actions_.constFind(name);
    // The pointer leads into actions_, so use it before the map is next changed.
    return it == actions_.constEnd() ? nullptr : &*it;
}

bool InputMap::event_matches(const InputEvent& e, const QString& name) const {
    const Action* a = get_action(name);
    if (!a) return false;
    switch (e.type) {
        case InputEvent::Type::Key: {
            // Keypad and shift state are not part of a binding unless asked for.
            const Qt::KeyboardModifiers held = e.modifiers & ~Qt::KeypadModifier;
            for (const KeyBinding& k : a->keys) {
                if (k.key != e.key) continue;
                // Extra modifiers are allowed unless the binding is exact: a plain S binding also
                // matches Ctrl+S, while a Ctrl+S binding does not match S alone.
                if ((held & k.modifiers) != k.modifiers) continue;
                if (k.exact && held != k.modifiers) continue;
                return true;
            }
            return false;
        }
        case InputEvent::Type::MouseButton:
            for (Qt::MouseButton b : a->mouse_buttons)
                if (b == e.button) return true;
            return false;
        case InputEvent::Type::Touch:
            // The finger's index is not looked at, so a touch by any finger matches.
            return a->touch;
        default:
            return false;
    }
}

QStringList InputMap::match(const InputEvent& e) const {
    QStringList out;
    // Moves and long presses carry no actions, so holding or dragging does not trigger one again.
    if (e.is_motion() || e.type == InputEvent::Type::LongPress) return out;
    for (const QString& name : order_)
        if (event_matches(e, name)) out << name;
    return out;
}

}  // namespace engine
