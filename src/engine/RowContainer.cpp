/*
 * Flows children into rows. Changes to the children or the separations call queue_layout(), which
 * defers one layout_children() pass on the scene tree however many changes come before it runs.
 */
#include "engine/RowContainer.h"

#include <QPointer>

#include "engine/SceneTree.h"

namespace engine {

RowContainer::RowContainer() {
    set_mouse_filter(MouseFilter::Pass);
    connect(this, &Node::child_entered_tree, this, [this](Node* n) {
        if (n->get_parent() == this) queue_layout();
    });
}

void RowContainer::set_separation(double s) {
    separation_ = s;
    queue_layout();
}

void RowContainer::set_row_separation(double s) {
    row_separation_ = s;
    queue_layout();
}

void RowContainer::notification(Notification what) {
    Control::notification(what);
    if (what == Notification::ChildOrderChanged || what == Notification::EnterTree) queue_layout();
}

void RowContainer::queue_layout() {
    if (queued_) return;
    SceneTree* t = get_tree();
    // Outside a tree nothing is queued; the EnterTree notification asks again.
    if (!t) return;
    queued_ = true;
    // The container may be destroyed before the deferred call runs.
    QPointer<RowContainer> self(this);
    t->defer([self] {
        if (!self) return;
        self->queued_ = false;
        self->layout_children();
    });
}

void RowContainer::layout_children() {
    const double width = get_size().width();
    double x = 0, y = 0, row_h = 0;
    rows_ = 0;
    for (Node* n : get_children()) {
        auto* c = qobject_cast<CanvasItem*>(n);
        if (!c || !c->is_visible()) continue;
        const QRectF b = c->draw_bounds();
        const QSizeF s(b.width() * c->get_scale().x(), b.height() * c->get_scale().y());
        // At width 100 and separation 8, three items 40 wide would start at 0, 48 and 96; the
        // third would end at 136 and moves to the next row. With x at 0 an item too wide for the
        // row stays there.
        if (x > 0 && x + s.width() > width) {
            x = 0;
            y += row_h + row_separation_;
            row_h = 0;
        }
        if (rows_ == 0) rows_ = 1;
        if (x == 0 && y > 0 && row_h == 0) ++rows_;
        // Place the drawn rectangle, not the origin, at the slot (centred sprites).
        c->set_position(QPointF(x, y) - QPointF(b.left() * c->get_scale().x(), b.top() * c->get_scale().y()));
        x += s.width() + separation_;
        row_h = std::max(row_h, s.height());
    }
}

}  // namespace engine
