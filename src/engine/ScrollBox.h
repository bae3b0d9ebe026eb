#pragma once
#include "engine/CanvasItem.h"

namespace engine {

// A clipped window onto its children, moved by a scroll offset (never past the content). The wheel
// scrolls it (vertically, or across when the content is only wider), and so does a drag that
// starts on it; children are hit where they are drawn, and only inside the box.
class ScrollBox : public Control {
    Q_OBJECT
    Q_PROPERTY(int scroll_horizontal READ get_scroll_horizontal WRITE set_scroll_horizontal)
    Q_PROPERTY(int scroll_vertical READ get_scroll_vertical WRITE set_scroll_vertical)

public:
    // Design pixels one wheel step scrolls.
    static constexpr double WHEEL_STEP = 60.0;

    QPointF get_scroll() const { return scroll_; }
    void set_scroll(const QPointF& offset);
    void scroll_by(const QPointF& delta) { set_scroll(scroll_ + delta); }
    int get_scroll_horizontal() const { return int(scroll_.x()); }
    void set_scroll_horizontal(int x) { set_scroll(QPointF(x, scroll_.y())); }
    int get_scroll_vertical() const { return int(scroll_.y()); }
    void set_scroll_vertical(int y) { set_scroll(QPointF(scroll_.x(), y)); }
    // The bounding rectangle of the children, in content coordinates.
    QRectF get_content_rect() const;
    QPointF get_max_scroll() const;

    QTransform child_transform() const override {
        return QTransform::fromTranslate(-scroll_.x(), -scroll_.y());
    }
    bool clips_children() const override { return true; }

    void _gui_input(InputEvent& event) override;
    // The nearest ScrollBox above `n` (null when none).
    static ScrollBox* enclosing(const Node* n);

private:
    QPointF scroll_;
};

}  // namespace engine
