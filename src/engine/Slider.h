#pragma once
#include <memory>

#include "engine/CanvasItem.h"

namespace engine {

class Picture;

// A horizontal slider between a minimum and a maximum, snapped to a step. A press on it moves the
// grabber under the pointer and the held pointer keeps moving it until the release.
class Slider : public Control {
    Q_OBJECT
    Q_PROPERTY(double min_value READ get_min WRITE set_min)
    Q_PROPERTY(double max_value READ get_max WRITE set_max)
    Q_PROPERTY(double step READ get_step WRITE set_step)
    Q_PROPERTY(double value READ get_value WRITE set_value)
    Q_PROPERTY(bool editable READ is_editable WRITE set_editable)

public:
    double get_min() const { return min_; }
    void set_min(double v);
    double get_max() const { return max_; }
    void set_max(double v);
    double get_step() const { return step_; }
    void set_step(double s);
    double get_value() const { return value_; }
    void set_value(double v);
    bool is_editable() const { return editable_; }
    void set_editable(bool e) { editable_ = e; }
    // 0..1 along the groove.
    double get_ratio() const;
    // Input: the pointer is at local x on the slider (pressed or dragging).
    void set_value_from_local_x(double x);

    void draw(QPainter& painter) override;

    void _gui_input(InputEvent& event) override;
    void _mouse_entered() override { set_hovered(true); }
    void _mouse_exited() override { set_hovered(false); }
    bool is_grabbed() const { return grabbed_; }
    // The grabber shows lighter while the pointer is over the slider or holds it.
    bool is_hovered() const { return hovered_; }
    void set_hovered(bool h);

signals:
    void value_changed(double value);

private:
    double clean(double v) const;
    double min_ = 0, max_ = 100, step_ = 1, value_ = 0;
    bool editable_ = true;
    bool grabbed_ = false;
    bool hovered_ = false;
    std::shared_ptr<Picture> groove_, grabber_, grabber_hot_;
};

}  // namespace engine
