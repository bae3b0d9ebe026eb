/*
 * Keeps a list of the areas in each scene tree and answers which of them overlap or lie under a
 * point. An area joins its tree's list on entering and leaves it on exiting; queries walk that
 * list, filter by layer bits and bounding box, and test exact outlines only where the boxes don't
 * settle it. A monitoring area runs update_overlaps() on each process_frame, compares the result
 * with the set kept from the last run and emits the differences. Handlers may change that set, so
 * it is swapped out before anything is emitted.
 */
#include "engine/Area.h"

#include <QLineF>
#include <algorithm>
#include <unordered_map>

#include "engine/SceneTree.h"

namespace engine {

namespace {

// The areas in each tree, in the order they entered it.
std::unordered_map<const SceneTree*, std::vector<Area*>>& registry() {
    static std::unordered_map<const SceneTree*, std::vector<Area*>> r;
    return r;
}

bool axis_aligned(const QTransform& t) {
    return t.m12() == 0.0 && t.m21() == 0.0 && t.type() <= QTransform::TxScale;
}

// Each orientation's sign tells on which side of a line a point lies; segments cross when each has
// its ends on opposite sides of the other. For (0,0)-(4,4) and (0,4)-(4,0) the values are -16, 16,
// 16 and -16, so they cross. A zero means the point is on the line, and it counts as a touch only
// within the segment's extent.
bool segments_cross(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d) {
    auto orient = [](const QPointF& p, const QPointF& q, const QPointF& r) {
        return (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
    };
    auto on_segment = [](const QPointF& p, const QPointF& q, const QPointF& r) {
        return std::min(p.x(), q.x()) <= r.x() && r.x() <= std::max(p.x(), q.x()) &&
               std::min(p.y(), q.y()) <= r.y() && r.y() <= std::max(p.y(), q.y());
    };
    const double d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    if (d1 == 0 && on_segment(c, d, a)) return true;
    if (d2 == 0 && on_segment(c, d, b)) return true;
    if (d3 == 0 && on_segment(a, b, c)) return true;
    if (d4 == 0 && on_segment(a, b, d)) return true;
    return false;
}

// Simple polygons (closed implicitly) overlap when an edge of one crosses an edge of the other or
// one holds a vertex of the other.
bool polygons_overlap(const QPolygonF& p, const QPolygonF& q) {
    const qsizetype n = p.size(), m = q.size();
    if (n < 3 || m < 3) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = p[i];
        const QPointF& b = p[(i + 1) % n];
        for (qsizetype j = 0; j < m; ++j)
            if (segments_cross(a, b, q[j], q[(j + 1) % m])) return true;
    }
    // With no edges crossing, the polygons are either apart or one lies wholly inside the other,
    // so a single vertex of each decides it.
    return p.containsPoint(q[0], Qt::OddEvenFill) || q.containsPoint(p[0], Qt::OddEvenFill);
}

// Front-most first: higher global z, then later in tree order.
bool in_front(const Area* a, const Area* b) {
    const int za = a->get_global_z(), zb = b->get_global_z();
    if (za != zb) return za > zb;
    return a->is_greater_than(b);
}

}  // namespace

Area::Area() {
    set_kind(AREA, true);
    connect(this, &Node::tree_entered, this, &Area::entered);
    connect(this, &Node::tree_exiting, this, &Area::exiting);
}

Area::~Area() {
    set_kind(AREA, false);
    // The registry holds raw pointers, so an area destroyed while still listed has to take itself
    // out.
    if (registered_) std::erase(registry()[registered_], this);
}

void Area::entered() {
    registered_ = get_tree();
    registry()[registered_].push_back(this);
    // Monitoring switched on outside the tree only set the flag; the frame connection is made
    // here.
    if (monitoring_) set_monitoring(true);
}

void Area::exiting() {
    // Comes first, while the area is still listed and in its tree.
    report_exit_all();
    QObject::disconnect(frame_hook_);
    if (registered_) {
        auto it = registry().find(registered_);
        if (it != registry().end()) {
            std::erase(it->second, this);
            if (it->second.empty()) registry().erase(it);
        }
    }
    registered_ = nullptr;
    // Monitors that saw this area report it gone now, while it still has its tree.
    if (SceneTree* t = get_tree()) {
        auto it = registry().find(t);
        if (it != registry().end())
            for (Area* a : std::vector<Area*>(it->second)) {
                if (!a->monitoring_) continue;
                auto pos = std::find(a->monitored_.begin(), a->monitored_.end(), this);
                if (pos == a->monitored_.end()) continue;
                a->monitored_.erase(pos);
                emit a->area_exited(this);
            }
    }
}

void Area::report_exit_all() {
    std::vector<QPointer<Area>> was;
    // Emptied before emitting, so a slot that asks for the monitored areas gets none and cannot
    // disturb this loop.
    was.swap(monitored_);
    for (const QPointer<Area>& a : was) {
        if (!a) continue;
        emit area_exited(a);
        if (!a->monitoring_) emit a->area_exited(this);
    }
}

void Area::set_rect(const QRectF& r) {
    shape_ = Shape::Rect;
    rect_ = r.normalized();
    polygon_ = QPolygonF(rect_);
    polygon_.removeLast();  // QPolygonF(QRectF) closes the ring; edges here are implicit
}

void Area::set_polygon(const QPolygonF& p) {
    shape_ = Shape::Polygon;
    polygon_ = p;
    // Edges run from the last point to the first by themselves, so a triangle given as A B C A is
    // stored as A B C.
    if (polygon_.size() > 1 && polygon_.first() == polygon_.last()) polygon_.removeLast();
    rect_ = polygon_.boundingRect();
}

void Area::set_collision_layer_bit(int bit, bool on) {
    // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined. Within range,
    // turning on bit 3 of layer 1 gives 9.
    if (bit < 0 || bit >= 32) return;
    layer_ = on ? layer_ | (1u << bit) : layer_ & ~(1u << bit);
}

void Area::set_collision_mask_bit(int bit, bool on) {
    if (bit < 0 || bit >= 32) return;
    mask_ = on ? mask_ | (1u << bit) : mask_ & ~(1u << bit);
}

void Area::set_monitoring(bool on) {
    monitoring_ = on;
    // Disconnecting first keeps a repeated call with true, such as the one from entered(), from
    // hooking the frame twice.
    QObject::disconnect(frame_hook_);
    if (!on) {
        report_exit_all();
        return;
    }
    if (SceneTree* t = get_tree())
        frame_hook_ = connect(t, &SceneTree::process_frame, this, &Area::update_overlaps);
}

QPolygonF Area::get_global_polygon() const {
    if (shape_ == Shape::None) return {};
    return get_global_transform().map(polygon_);
}

QRectF Area::get_global_bounds() const {
    if (shape_ == Shape::None) return {};
    return get_global_transform().mapRect(rect_);
}

bool Area::has_global_point(const QPointF& p) const {
    if (shape_ == Shape::None) return false;
    bool ok = false;
    const QPointF local = get_global_transform().inverted(&ok).map(p);
    // A transform that cannot be inverted, such as a scale of zero, leaves no area to hit.
    if (!ok) return false;
    if (shape_ == Shape::Rect) return rect_.contains(local);
    return polygon_.containsPoint(local, Qt::OddEvenFill);
}

bool Area::overlaps(const Area& other) const {
    if (shape_ == Shape::None || other.shape_ == Shape::None || &other == this) return false;
    const QTransform ta = get_global_transform(), tb = other.get_global_transform();
    const QRectF ba = ta.mapRect(rect_), bb = tb.mapRect(other.rect_);
    // Boxes that merely touch do not intersect: rectangles spanning x 0..10 and 10..20 are not
    // overlapping.
    if (!ba.intersects(bb)) return false;
    // Unturned rectangles: the boxes are the shapes.
    if (shape_ == Shape::Rect && other.shape_ == Shape::Rect && axis_aligned(ta) && axis_aligned(tb))
        return true;
    return polygons_overlap(ta.map(polygon_), tb.map(other.polygon_));
}

std::vector<Area*> Area::get_overlapping_areas(uint32_t mask) const {
    std::vector<Area*> out;
    if (!registered_ || shape_ == Shape::None || mask == 0) return out;
    const QTransform ta = get_global_transform();
    const QRectF ba = ta.mapRect(rect_);
    const bool a_box = shape_ == Shape::Rect && axis_aligned(ta);
    QPolygonF pa;
    for (Area* o : get_areas_in_tree(registered_)) {
        // Only the other area's layer is checked against the mask; its own mask plays no part.
        if (o == this || !(o->layer_ & mask) || o->shape_ == Shape::None) continue;
        const QTransform tb = o->get_global_transform();
        if (!ba.intersects(tb.mapRect(o->rect_))) continue;
        if (!(a_box && o->shape_ == Shape::Rect && axis_aligned(tb))) {
            // Mapped at the first candidate that needs the outline, then reused for the rest.
            if (pa.isEmpty()) pa = ta.map(polygon_);
            if (!polygons_overlap(pa, tb.map(o->polygon_))) continue;
        }
        out.push_back(o);
    }
    return out;
}

std::vector<Area*> Area::get_monitored_areas() const {
    std::vector<Area*> out;
    for (const QPointer<Area>& a : monitored_)
        if (a) out.push_back(a);
    return out;
}

// Compares the last set with the current one: from A, B to B, C it reports A gone, then C entered,
// and says nothing of B. The new set is stored before any signal, so a slot already reads it.
void Area::update_overlaps() {
    const std::vector<Area*> now = is_inside_tree() ? get_overlapping_areas() : std::vector<Area*>{};
    std::vector<QPointer<Area>> was;
    was.swap(monitored_);
    for (Area* a : now) monitored_.emplace_back(a);
    QPointer<Area> self(this);
    for (const QPointer<Area>& a : was) {
        if (!a || std::find(now.begin(), now.end(), a.data()) != now.end()) continue;
        emit area_exited(a);
        // A slot may have deleted this area, so its members must not be touched before this check.
        if (!self) return;
        if (a && !a->monitoring_) emit a->area_exited(this);
        if (!self) return;
    }
    std::vector<QPointer<Area>> fresh;
    for (Area* a : now)
        if (std::find(was.begin(), was.end(), a) == was.end()) fresh.emplace_back(a);
    for (const QPointer<Area>& other : fresh) {
        if (!other) continue;
        emit area_entered(other);
        if (!self) return;
        if (other && !other->monitoring_) emit other->area_entered(this);
        if (!self) return;
    }
}

std::vector<Area*> Area::get_areas_at_point(const SceneTree* tree, const QPointF& p, uint32_t mask) {
    std::vector<Area*> out;
    for (Area* a : get_areas_in_tree(tree))
        if ((a->layer_ & mask) && a->get_global_bounds().contains(p) && a->has_global_point(p))
            out.push_back(a);
    std::sort(out.begin(), out.end(), in_front);
    return out;
}

// Returns the live list, not a copy: it changes as areas come and go, and the reference dies when
// the last one exits. Copy it before running code that can do that. An unknown tree gives an empty
// list and adds no entry.
const std::vector<Area*>& Area::get_areas_in_tree(const SceneTree* tree) {
    static const std::vector<Area*> none;
    auto it = registry().find(tree);
    return it == registry().end() ? none : it->second;
}

}  // namespace engine
