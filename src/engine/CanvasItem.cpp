#include "engine/CanvasItem.h"

#include <algorithm>
#include <cmath>

namespace engine {

CanvasItem* CanvasItem::parent_item_of(const Node* n) {
    for (Node* p = n ? n->get_parent() : nullptr; p; p = p->get_parent())
        if (auto* c = qobject_cast<CanvasItem*>(p)) return c;
    return nullptr;
}

void CanvasItem::set_position(const QPointF& p) {
    if (p == position_) return;
    position_ = p;
    canvas_changed();
    emit item_rect_changed();
}

void CanvasItem::set_rotation_degrees(double deg) {
    if (deg == rotation_ || !std::isfinite(deg)) return;
    rotation_ = deg;
    canvas_changed();
}

void CanvasItem::set_scale(const QPointF& s) {
    if (s == scale_) return;
    scale_ = s;
    canvas_changed();
}

void CanvasItem::set_pivot_offset(const QPointF& p) {
    if (p == pivot_) return;
    pivot_ = p;
    canvas_changed();
}

void CanvasItem::set_z_index(int z) {
    if (z == z_index_) return;
    z_index_ = z;
    canvas_changed();
}

void CanvasItem::set_z_as_relative(bool b) {
    if (b == z_relative_) return;
    z_relative_ = b;
    canvas_changed();
}

int CanvasItem::get_global_z() const {
    int z = z_index_;
    if (z_relative_)
        if (const CanvasItem* p = parent_item_of(this)) z += p->get_global_z();
    return z;
}

void CanvasItem::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    canvas_changed();
    emit visibility_changed();
}

bool CanvasItem::is_visible_in_tree() const {
    for (const CanvasItem* c = this; c; c = parent_item_of(c))
        if (!c->visible_) return false;
    return is_inside_tree();
}

void CanvasItem::set_modulate(const QColor& c) {
    if (c == modulate_) return;
    modulate_ = c;
    canvas_changed();
}

void CanvasItem::set_self_modulate(const QColor& c) {
    if (c == self_modulate_) return;
    self_modulate_ = c;
    canvas_changed();
}

QColor CanvasItem::get_global_modulate() const {
    float r = float(self_modulate_.redF()), g = float(self_modulate_.greenF()), b = float(self_modulate_.blueF()),
          a = float(self_modulate_.alphaF());
    for (const CanvasItem* c = this; c; c = parent_item_of(c)) {
        r *= float(c->modulate_.redF());
        g *= float(c->modulate_.greenF());
        b *= float(c->modulate_.blueF());
        a *= float(c->modulate_.alphaF());
    }
    return QColor::fromRgbF(r, g, b, a);
}

QTransform CanvasItem::get_transform() const {
    QTransform t;
    t.translate(position_.x() + pivot_.x(), position_.y() + pivot_.y());
    if (rotation_ != 0.0) t.rotate(rotation_);
    if (scale_ != QPointF(1.0, 1.0)) t.scale(scale_.x(), scale_.y());
    t.translate(-pivot_.x(), -pivot_.y());
    return t;
}

QTransform CanvasItem::get_global_transform() const {
    QTransform t = get_transform();
    for (const CanvasItem* p = parent_item_of(this); p; p = parent_item_of(p)) t = t * p->get_transform();
    return t;
}

QPointF CanvasItem::get_global_position() const {
    const CanvasItem* p = parent_item_of(this);
    return p ? p->get_global_transform().map(position_) : position_;
}

void CanvasItem::set_global_position(const QPointF& g) {
    const CanvasItem* p = parent_item_of(this);
    set_position(p ? p->get_global_transform().inverted().map(g) : g);
}

QPointF CanvasItem::to_local(const QPointF& global) const { return get_global_transform().inverted().map(global); }

QPointF CanvasItem::to_global(const QPointF& local) const { return get_global_transform().map(local); }

void Control::set_size(const QSizeF& s) {
    const QSizeF clean(std::max(0.0, s.width()), std::max(0.0, s.height()));
    if (clean == size_) return;
    size_ = clean;
    canvas_changed();
    emit item_rect_changed();
}

QRectF Control::get_global_rect() const { return get_global_transform().mapRect(QRectF(QPointF(), size_)); }

bool Control::has_global_point(const QPointF& p) const {
    bool ok = false;
    const QPointF local = get_global_transform().inverted(&ok).map(p);
    return ok && QRectF(QPointF(), size_).contains(local);
}

}  // namespace engine
