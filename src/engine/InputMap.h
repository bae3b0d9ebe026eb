#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

namespace engine {

class InputEvent;

// Named actions and the physical inputs behind them. The game asks for actions, never for keys.
//
// Default bindings (defaults()):
//   ui_leftclick    left mouse button, any touch
//   ui_rightclick   right mouse button
//   ui_cancel       Escape
//   ui_accept       Enter, Return, Space
//   ui_select2..6   keys 2..6
//   ui_focus_next   Tab
//   ui_key_<c>      the letter key c (t w s e a p h x l k), whatever modifiers are held
//   ui_save         Ctrl+S (so Ctrl+S also matches ui_key_s: the key handler tells them apart)
class InputMap {
public:
    struct KeyBinding {
        int key = 0;
        // Modifiers that must be held; with `exact`, no other modifier may be held.
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        bool exact = false;
    };
    struct Action {
        std::vector<KeyBinding> keys;
        std::vector<Qt::MouseButton> mouse_buttons;
        bool touch = false;
    };

    static InputMap defaults();
    static const QStringList& default_action_names();

    void add_action(const QString& name);
    void erase_action(const QString& name);
    bool has_action(const QString& name) const { return actions_.contains(name); }
    QStringList get_actions() const;
    void add_key(const QString& action, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                 bool exact = false);
    void add_mouse_button(const QString& action, Qt::MouseButton button);
    void add_touch(const QString& action);
    void clear_bindings(const QString& action);
    const Action* get_action(const QString& name) const;

    // The actions an event matches, in the order the actions were added. Motion matches none.
    QStringList match(const InputEvent& event) const;
    bool event_matches(const InputEvent& event, const QString& action) const;

private:
    QStringList order_;
    QHash<QString, Action> actions_;
};

}  // namespace engine
