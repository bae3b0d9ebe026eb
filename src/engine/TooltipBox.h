#pragma once
#include <memory>

#include "engine/CanvasItem.h"

namespace engine {

class Picture;

// A parchment box that holds a short text, sized to it (wrapped at a maximum width).
class TooltipBox : public Control {
    Q_OBJECT
    Q_PROPERTY(QString text READ get_text WRITE set_text)
    Q_PROPERTY(double max_width READ get_max_width WRITE set_max_width)

public:
    static constexpr double PADDING = 14.0;
    TooltipBox();
    QString get_text() const { return text_; }
    void set_text(const QString& t);
    double get_max_width() const { return max_width_; }
    void set_max_width(double w);
    // Shows the box with its top left corner at a canvas point, kept inside the design area.
    void popup_at(const QPointF& global);

    void draw(QPainter& painter) override;

private:
    void refit();
    QString text_;
    double max_width_ = 420;
    int font_size_ = 24;
    std::shared_ptr<Picture> picture_;
};

}  // namespace engine
