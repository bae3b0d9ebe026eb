#pragma once
#include <array>
#include <memory>

#include "engine/CanvasItem.h"

namespace engine {

class Picture;

// A button: pictures for its states (normal, hover, pressed, disabled), or a drawn look with its
// text. Pointer input from the dispatcher drives press(), release() and set_hovered(): a left press
// or a touch presses it, the release over it acts, a long press lets go without acting. Inside a
// ScrollBox, a drag or a wheel step that starts on the button scrolls the box instead.
class Button : public Control {
    Q_OBJECT
    Q_PROPERTY(QString text READ get_text WRITE set_text)
    Q_PROPERTY(bool disabled READ is_disabled WRITE set_disabled)
    Q_PROPERTY(bool toggle_mode READ is_toggle_mode WRITE set_toggle_mode)
    Q_PROPERTY(bool pressed READ is_pressed WRITE set_pressed)
    Q_PROPERTY(int action_mode READ get_action_mode_int WRITE set_action_mode_int)
    Q_PROPERTY(int font_size READ get_font_size WRITE set_font_size)
    // The picture of every state not given one of its own, by file (scene descriptions set it).
    Q_PROPERTY(QString texture_normal READ get_texture_normal WRITE set_texture_normal)

public:
    enum class State { Normal, Hover, Pressed, Disabled };
    // Whether `pressed` fires when the button goes down or when it is released over the button.
    enum class ActionMode { Press, Release };

    Button();
    QString get_text() const { return text_; }
    void set_text(const QString& t);
    bool is_disabled() const { return disabled_; }
    void set_disabled(bool d);
    bool is_toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool t) { toggle_mode_ = t; }
    // The toggled state in toggle mode; setting it emits toggled when it changes.
    bool is_pressed() const { return toggled_on_; }
    void set_pressed(bool p);
    ActionMode get_action_mode() const { return action_; }
    void set_action_mode(ActionMode m) { action_ = m; }
    int get_font_size() const { return font_size_; }
    void set_font_size(int px);
    void set_picture(State s, std::shared_ptr<Picture> picture);
    QString get_texture_normal() const { return texture_normal_; }
    void set_texture_normal(const QString& path);

    bool is_hovered() const { return hovered_; }
    bool is_down() const { return down_; }
    State get_draw_state() const;

    // Input: the pointer went down on the button, came up (inside it or not), entered or left it.
    void press();
    void release(bool inside);
    void set_hovered(bool h);
    // The pointer was taken elsewhere (a drag began): up without acting.
    void cancel_press();

    void draw(QPainter& painter) override;

    void _gui_input(InputEvent& event) override;
    void _mouse_entered() override { set_hovered(true); }
    void _mouse_exited() override { set_hovered(false); }

signals:
    void button_down();
    void button_up();
    void pressed();
    void released();
    void toggled(bool on);

protected:
    // The drawn look of a state when no picture is set.
    virtual void paint_state(QPainter& p, const QSizeF& size, State s) const;
    void look_changed();

private:
    int get_action_mode_int() const { return int(action_); }
    void set_action_mode_int(int m) { action_ = m == 0 ? ActionMode::Press : ActionMode::Release; }
    void activate();

    QString text_;
    QString texture_normal_;
    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool toggled_on_ = false;
    bool hovered_ = false;
    bool down_ = false;
    int font_size_ = 28;
    ActionMode action_ = ActionMode::Release;
    std::array<std::shared_ptr<Picture>, 4> pictures_;
    std::array<std::shared_ptr<Picture>, 4> drawn_;
};

}  // namespace engine
