#include "engine/ScrollBox.h"

namespace engine {
namespace {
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

}  // namespace engine
