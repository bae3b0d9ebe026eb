/*
 * Declares a control whose value, limits and percentage switch are Qt properties, with setters
 * that redraw and a draw() that works from cached pictures.
 */
#pragma once
#include <memory>

#include "engine/CanvasItem.h"

namespace engine {

class Picture;

// A bar filled in proportion to value between min and max, with the percentage written on it.
class ProgressBar : public Control {
    Q_OBJECT
    Q_PROPERTY(double min_value READ get_min WRITE set_min)
    Q_PROPERTY(double max_value READ get_max WRITE set_max)
    Q_PROPERTY(double value READ get_value WRITE set_value)
    Q_PROPERTY(bool percent_visible READ is_percent_visible WRITE set_percent_visible)

public:
    double get_min() const { return min_; }
    void set_min(double v);
    double get_max() const { return max_; }
    void set_max(double v);
    double get_value() const { return value_; }
    void set_value(double v);
    bool is_percent_visible() const { return percent_; }
    void set_percent_visible(bool b);
    double get_ratio() const;

    void draw(QPainter& painter) override;

private:
    double min_ = 0, max_ = 100, value_ = 0;
    bool percent_ = true;
    // Null until the first draw() at a non-empty size; text_ also waits for percent_ to be on.
    std::shared_ptr<Picture> back_, fill_, text_;
    // Rounded percentage that text_ was painted for; -1 matches none.
    int text_for_ = -1;
};

}  // namespace engine
