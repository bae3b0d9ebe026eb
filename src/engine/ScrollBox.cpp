/*
 * Keeps a scroll offset between zero and the overhang of the content, which is measured from the
 * child nodes on each request. Wheel and drag input both end in set_scroll(), the one place that
 * clamps and stores the offset.
 */
#include "engine/ScrollBox.h"

namespace engine {
namespace {
// Looks through plain nodes to the canvas items below them, but stops at the first canvas item on
// each branch: its own children do not add to the content.
void unite_children(const Node* n, QRectF& r) {
    for (Node* c : n->get_children()) {
        if (auto* ci = qobject_cast<CanvasItem*>(c)) {
            r |= ci->get_transform().mapRect(ci->draw_bounds());
            continue;
        }
        unite_children(c, r);
    }
}
}  // namespace

QRectF ScrollBox::get_content_rect() const {
    QRectF r;
    unite_children(this, r);
    return r;
}

// Measured from the box's origin, not from the content's left edge: content spanning x 20 to 500
// in a box 300 wide scrolls by at most 200.
QPointF ScrollBox::get_max_scroll() const {
    const QRectF c = get_content_rect();
    return QPointF(std::max(0.0, c.right() - get_size().width()),
                   std::max(0.0, c.bottom() - get_size().height()));
}

void ScrollBox::set_scroll(const QPointF& offset) {
    const QPointF m = get_max_scroll();
    const QPointF clean(std::clamp(offset.x(), 0.0, m.x()), std::clamp(offset.y(), 0.0, m.y()));
    if (clean == scroll_) return;
    scroll_ = clean;
    child_transform_changed();
}

void ScrollBox::_gui_input(InputEvent& e) {
    if (e.type == InputEvent::Type::MouseButton && e.wheel_steps != 0) {
        const QPointF m = get_max_scroll();
        // A positive step scrolls back towards the top: one step takes an offset of 100 to 40.
        const double d = -e.wheel_steps * WHEEL_STEP;
        scroll_by(m.y() <= 0 && m.x() > 0 ? QPointF(d, 0) : QPointF(0, d));
        e.set_handled();
    } else if (e.type == InputEvent::Type::Drag) {
        // The content follows the pointer, in the box's own units whatever its scale.
        scroll_by(to_local(e.position - e.relative) - to_local(e.position));
        e.set_handled();
    }
}

// The search starts at the parent, so passing a ScrollBox finds the one around it, not itself.
ScrollBox* ScrollBox::enclosing(const Node* n) {
    for (Node* p = n ? n->get_parent() : nullptr; p; p = p->get_parent())
        if (auto* box = qobject_cast<ScrollBox*>(p)) return box;
    return nullptr;
}

}  // namespace engine
