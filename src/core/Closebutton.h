#pragma once
#include "engine/Button.h"

namespace core {

// The round close button: it brightens to 1.3 while the pointer is over it, back to 1.0 when the
// pointer leaves or the button loses the focus.
class Closebutton : public engine::Button {
    Q_OBJECT
    Q_PROPERTY(double brightness READ get_brightness WRITE set_brightness)

public:
    static constexpr double SIZE = 64;
    static constexpr double HOVER_BRIGHTNESS = 1.3;

    Closebutton();
    double get_brightness() const { return brightness_; }
    void set_brightness(double b);
    Q_INVOKABLE void _on_focus_exited() { set_brightness(1.0); }

    void draw(QPainter& painter) override;

protected:
    void _mouse_entered() override;
    void _mouse_exited() override;

private:
    double brightness_ = 1.0;
};

}  // namespace core
