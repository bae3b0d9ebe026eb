/*
 * Gives drawable tree nodes their graphics items, keeps the two in step and paints pictures for
 * them. On entering the tree a node gets an item under its nearest drawable ancestor's item, or at
 * the top of the canvas's scene; on leaving, the item is deleted. Changes of place, stacking,
 * visibility or colour pass through canvas_changed, which marks the old area dirty, syncs the item
 * and marks the new area. Nodes with a lazy host are only queued there until flush_lazy_items
 * runs. Painting arrives at paint_item, which calls draw; draw_picture picks an image scale,
 * applies mirror, material, tint and lights through a small cache, and notes which part was
 * covered opaquely.
 */
#include "engine/CanvasItem.h"

#include <QGraphicsScene>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Canvas.h"
#include "engine/CanvasNodeItem.h"
#include "engine/Light2D.h"
#include "engine/Material.h"
#include "engine/Picture.h"
#include "engine/PictureBlit.h"
#include "engine/SceneTree.h"

namespace engine {
namespace {

// Tree order among siblings lives below the z index in an item's stacking value.
constexpr double Z_SPAN = double(1 << 24);
// The highest rank that still fits below one z step: with z 2 it gives 2 * 16777216 + 16777215 =
// 50331647, one less than the lowest value of z 3. A new item therefore lies on top of its
// siblings of equal z until rank_for_canvas gives it its place.
constexpr int PROVISIONAL_RANK = (1 << 24) - 1;
// A turn noted in frame 10 still counts in frame 12 and no longer in frame 13.
constexpr uint64_t TURNING_FRAMES = 2;
// Per item, as each item has its own DrawCache.
constexpr size_t MAX_CACHED_EFFECTS = 4;
constexpr double LIGHT_MOVE_STEP = 2.0;      // canvas pixels
constexpr double LIGHT_TURN_STEPS = 1024.0;  // per unit of the picture's scale and rotation
// How near a cache level a scale must be to be drawn from it unscaled (a tenth of a pixel on a card).
constexpr double LEVEL_SNAP = 1e-4;

// The order of calls matters: mixing a and then b gives another key than b and then a, so a key
// must be built in the same sequence each time.
uint64_t mix(uint64_t h, uint64_t v) {
    return (h ^ v) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
}
// Hashes the exact bits, so two values that differ only in the last place give different keys; a
// caller that wants tolerance rounds first, as draw_picture does for lights.
uint64_t mixf(uint64_t h, double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof(v));
    return mix(h, bits);
}

// Calls fn for the nearest drawable nodes below n (through plain nodes).
template <class F>
void for_child_items(const Node* n, const F& fn) {
    // The walk stops at the first drawable node on each branch. What lies deeper belongs to that
    // node, so callers that want the whole subtree recurse from fn.
    for (Node* c : n->get_children()) {
        if (auto* ci = qobject_cast<CanvasItem*>(c))
            fn(ci);
        else
            for_child_items(c, fn);
    }
}

// Adds each light's colour times its strength to the picture's pixels, only where the picture has
// pixels and only within the light's reach.
void add_lights(QImage& out, const std::vector<Light2D*>& lights, const QTransform& to_global) {
    // to_global leads from picture pixels to the canvas; its inverse brings the lights into the
    // picture. The image must be 32-bit premultiplied, since the pixels are read as QRgb and
    // clamped to their alpha.
    const QTransform from_global = to_global.inverted();
    QImage glow;
    for (Light2D* l : lights) {
        // The light's bounds go from its own coordinates to the canvas and on to picture pixels,
        // are rounded outwards and cut to the image, so the loops below stay inside the scan
        // lines.
        const QRect box =
            from_global.mapRect(l->get_global_transform().mapRect(l->draw_bounds())).toAlignedRect() &
            out.rect();
        if (box.isEmpty()) continue;
        const QColor lc = l->get_color();
        const double e = l->get_energy();
        // Strengths in 256ths: full red at energy 1.5 gives 384, and the shift by 8 in add then
        // multiplies by 1.5.
        const int lr = int(lc.redF() * e * 256), lg = int(lc.greenF() * e * 256),
                  lb = int(lc.blueF() * e * 256);
        // The glow is scaled by the pixel's alpha because the pixels are premultiplied, and no
        // channel may exceed alpha. With alpha 128, glow 255 and strength 256, 128 is added and
        // the sum is capped at 128; alpha itself never changes.
        auto add = [&](QRgb& px, int g) {
            const int a = qAlpha(px);
            if (!a || !g) return;
            const int ga = g * a / 255;
            px = qRgba(std::min(a, qRed(px) + ((ga * lr) >> 8)), std::min(a, qGreen(px) + ((ga * lg) >> 8)),
                       std::min(a, qBlue(px) + ((ga * lb) >> 8)), a);
        };
        if (l->is_round()) {
            // The round glow by formula: picture pixel -> light's own coordinates -> distance.
            const QTransform to_light = to_global * l->get_global_transform().inverted();
            // lookup takes the squared distance as a share of the squared radius, 1 at the rim,
            // which spares a square root per pixel.
            const double r2 = l->get_radius() * l->get_radius();
            for (int y = box.top(); y <= box.bottom(); ++y) {
                auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
                QPointF p = to_light.map(QPointF(box.left() + 0.5, y + 0.5));
                for (int x = box.left(); x <= box.right(); ++x) {
                    add(px[x], Light2D::lookup((p.x() * p.x() + p.y() * p.y()) / r2));
                    // One pixel to the right moves the mapped point by the transform's first row,
                    // so only the start of each row needs a full map.
                    p += QPointF(to_light.m11(), to_light.m12());
                }
            }
            continue;
        }
        // One glow image serves the lights that are not round; it is cleared for each of them, or
        // the previous shape would be added again.
        if (glow.size() != out.size()) glow = QImage(out.size(), QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished before the glow's pixels
            // are read.
            QPainter gp(&glow);
            gp.setClipRect(box);
            gp.setTransform(from_global);
            l->paint_shape(gp);
        }
        for (int y = box.top(); y <= box.bottom(); ++y) {
            auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
            const auto* gl = reinterpret_cast<const QRgb*>(glow.constScanLine(y));
            // Only the alpha of the painted shape counts; the hue comes from the light's colour.
            for (int x = box.left(); x <= box.right(); ++x) add(px[x], qAlpha(gl[x]));
        }
    }
}

}  // namespace

// Keeps an item's last few finished effect images and drops the least recently used one when full.
// Pointers and references it hands out hold only until the next put, which may erase an entry or
// move the vector's storage.
struct CanvasItem::DrawCache {
    struct Entry {
        uint64_t key = 0;
        QImage image;
        uint64_t used = 0;
    };
    std::vector<Entry> entries;
    uint64_t clock = 0;

    const QImage* find(uint64_t key) {
        // The clock advances on each lookup, hit or miss, so an image put after a miss is stamped
        // newer than the entries already there.
        ++clock;
        for (Entry& e : entries)
            if (e.key == key) {
                e.used = clock;
                return &e.image;
            }
        return nullptr;
    }
    // Does not look for an entry with the same key; call find first and put only after a miss.
    const QImage& put(uint64_t key, QImage img) {
        if (entries.size() >= MAX_CACHED_EFFECTS)
            entries.erase(std::min_element(entries.begin(), entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.used < b.used; }));
        entries.push_back({key, std::move(img), clock});
        return entries.back().image;
    }
};

namespace {

// Set while an item syncs after a change of its own transform, which leaves the tint it inherits
// as it was: the walk up its ancestors for the tint is skipped. Animated figures move many items a
// frame.
bool transform_only_sync = false;

// The item being only moved (its place or pivot changed), if any: its turn and scale, the linear
// part of its transform, stay as they were.
const CanvasItem* moving_item = nullptr;

// Sets both flags for a scope and restores the previous values at its end, so guards can nest. The
// members that keep the outer values are initialised before the constructor body overwrites the
// flags.
struct TransformOnlySync {
    const bool outer = transform_only_sync;
    const CanvasItem* const outer_moving = moving_item;
    explicit TransformOnlySync(const CanvasItem* moved = nullptr) {
        transform_only_sync = true;
        moving_item = moved;
    }
    ~TransformOnlySync() {
        transform_only_sync = outer;
        moving_item = outer_moving;
    }
    TransformOnlySync(const TransformOnlySync&) = delete;
    TransformOnlySync& operator=(const TransformOnlySync&) = delete;
};

}  // namespace

CanvasItem::CanvasItem() {
    // The kind flag is what parent_item_of tests before its static_cast, so it must be set exactly
    // while the object is a CanvasItem.
    set_kind(CANVAS_ITEM, true);
}

CanvasItem::~CanvasItem() {
    detach_item();
    // Cleared before the Node base is destroyed: from here on a walk up the tree must not cast
    // this node to a CanvasItem.
    set_kind(CANVAS_ITEM, false);
}

// Starts above n, so a drawable node never finds itself; plain nodes in between are skipped. Null
// when n is null or nothing above it is drawable.
CanvasItem* CanvasItem::parent_item_of(const Node* n) {
    for (Node* p = n ? n->get_parent() : nullptr; p; p = p->get_parent())
        if (p->has_kind(CANVAS_ITEM)) return static_cast<CanvasItem*>(p);
    return nullptr;
}

void CanvasItem::set_position(const QPointF& p) {
    if (p == position_) return;
    position_ = p;
    {
        // The guard ends before the signal is emitted, so changes made by connected slots get a
        // full sync, tint included.
        const TransformOnlySync only(this);
        canvas_changed();
    }
    emit item_rect_changed();
}

void CanvasItem::set_rotation_degrees(double deg) {
    // Not-a-number differs from everything, itself included, so the equality test alone would let
    // it through into the transform. Angles are not wrapped: 360 is stored as 360.
    if (deg == rotation_ || !std::isfinite(deg)) return;
    rotation_ = deg;
    {
        const TransformOnlySync only;
        canvas_changed();
    }
}

void CanvasItem::set_scale(const QPointF& s) {
    if (s == scale_) return;
    scale_ = s;
    {
        // No item is passed, unlike in set_position, because scaling changes the linear part and
        // must be noticed as turning.
        const TransformOnlySync only;
        canvas_changed();
    }
}

void CanvasItem::set_pivot_offset(const QPointF& p) {
    if (p == pivot_) return;
    pivot_ = p;
    {
        // Moving the pivot alters only the translation of get_transform, hence the item counts as
        // merely moved.
        const TransformOnlySync only(this);
        canvas_changed();
    }
}

void CanvasItem::set_z_index(int z) {
    if (z == z_index_) return;
    z_index_ = z;
    if (SceneTree* t = get_tree()) t->note_z_change();
    canvas_changed();
}

void CanvasItem::set_z_as_relative(bool b) {
    if (b == z_relative_) return;
    z_relative_ = b;
    if (SceneTree* t = get_tree()) t->note_z_change();
    canvas_changed();
}

// Adds up z indices until the first item that is not relative. A relative 2 under an absolute 5
// gives 7, whatever lies above the 5.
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

// One hidden ancestor is enough to make this false, and so is being outside a tree, even when the
// item's own flag is set.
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
    float r = float(self_modulate_.redF()), g = float(self_modulate_.greenF()),
          b = float(self_modulate_.blueF()), a = float(self_modulate_.alphaF());
    for (const CanvasItem* c = this; c; c = parent_item_of(c)) {
        r *= float(c->modulate_.redF());
        g *= float(c->modulate_.greenF());
        b *= float(c->modulate_.blueF());
        a *= float(c->modulate_.alphaF());
    }
    return QColor::fromRgbF(r, g, b, a);
}

// QTransform applies the last call first: a point is moved by minus the pivot, scaled, rotated,
// then moved by position plus pivot. With position (100, 50), pivot (10, 10) and scale 2, the
// local origin goes to (-20, -20) and lands at (90, 40), while the pivot lands at (110, 60) as it
// would unscaled.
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
    // The left factor acts first, so each parent's child_transform comes between the child and the
    // parent's own transform.
    for (const CanvasItem* p = parent_item_of(this); p; p = parent_item_of(p))
        t = t * p->child_transform() * p->get_transform();
    return t;
}

// Maps the stored position, not the local origin. The two differ when the item turns or scales
// about its pivot: in the example at get_transform a parentless item has global position (100,
// 50), but to_global of (0, 0) is (90, 40).
QPointF CanvasItem::get_global_position() const {
    const CanvasItem* p = parent_item_of(this);
    return p ? (p->child_transform() * p->get_global_transform()).map(position_) : position_;
}

// The inverse of get_global_position. When the parent's transform has no inverse, for instance at
// scale zero, QTransform returns the identity and g is stored unchanged.
void CanvasItem::set_global_position(const QPointF& g) {
    const CanvasItem* p = parent_item_of(this);
    set_position(p ? (p->child_transform() * p->get_global_transform()).inverted().map(g) : g);
}

QPointF CanvasItem::to_local(const QPointF& global) const {
    return get_global_transform().inverted().map(global);
}

QPointF CanvasItem::to_global(const QPointF& local) const {
    return get_global_transform().map(local);
}

void CanvasItem::set_light_mask(int m) {
    if (m == light_mask_) return;
    light_mask_ = m;
    // The mask affects pixels, not place or stacking, so a redraw is enough and no sync is needed.
    queue_redraw();
}

// ---- graphics items

Canvas* CanvasItem::canvas() const {
    return Canvas::of(get_tree());
}

QGraphicsItem* CanvasItem::graphics_item() const {
    // Whoever reads the item sees the state of the node, as the host's render would.
    if (lazy_host_ && !lazy_host_->lazy_items_.empty()) lazy_host_->flush_lazy_items();
    return item_;
}

CanvasNodeItem* CanvasItem::make_item() {
    return new CanvasNodeItem(this);
}

// Tells a child where its item belongs. The outputs are written only when the result is true;
// false means this node has no item, and attach_item then leaves the child without one too.
bool CanvasItem::host_children(QGraphicsScene*& scene, QGraphicsItem*& parent) const {
    if (!item_) return false;
    scene = item_->scene();
    parent = item_;
    return true;
}

void CanvasItem::notification(Notification what) {
    if (what == Notification::EnterTree)
        attach_item();
    else if (what == Notification::ExitTree)
        detach_item();
}

// Parents go first, because a child can attach only once host_children has an item to offer.
void CanvasItem::attach_subtree() {
    attach_item();
    for_child_items(this, [](CanvasItem* c) { c->attach_subtree(); });
}

// Children go first: deleting a QGraphicsItem deletes its child items as well, which would leave
// the children's item_ pointers dangling.
void CanvasItem::detach_subtree() {
    for_child_items(this, [](CanvasItem* c) { c->detach_subtree(); });
    detach_item();
}

void CanvasItem::attach_item() {
    // Calling this again on an attached node does nothing, so the tree notification and
    // attach_subtree may both reach it.
    if (item_ || !is_inside_tree()) return;
    QGraphicsScene* scene = nullptr;
    QGraphicsItem* parent = nullptr;
    if (const CanvasItem* p = parent_item_of(this)) {
        if (!p->host_children(scene, parent)) return;
    } else if (Canvas* c = canvas()) {
        scene = c->scene();
    }
    if (!scene && !parent) return;
    item_ = make_item();
    // A host that offers a scene but no parent item becomes the lazy host itself; otherwise the
    // child shares its parent's, which is null on the ordinary canvas.
    if (const CanvasItem* p = parent_item_of(this))
        lazy_host_ = parent ? p->lazy_host_ : const_cast<CanvasItem*>(p);
    if (clips_children()) item_->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    rank_ = PROVISIONAL_RANK;
    // Setting a parent item also brings the item into the parent's scene, so only top-level items
    // are added by hand.
    if (parent)
        item_->setParentItem(parent);
    else
        scene->addItem(item_);
    // Starts again from the identity, so an item that enters unturned and unscaled is not taken
    // for a turning one.
    last_linear_ = QTransform();
    sync_item();
    mark_dirty();
}

void CanvasItem::detach_item() {
    if (!item_) return;
    // Marked while the item still exists, since its bounds tell what must be repainted.
    mark_dirty();
    drop_lazy();
    CanvasNodeItem* item = item_;
    // Cleared before the delete, so that code reached during the deletion already finds no item.
    item_ = nullptr;
    delete item;
    cache_.reset();
}

// The z index outweighs the rank as long as the rank stays below 2^24: z -1 with rank 5 gives
// -16777211, still under z 0 with rank 0.
void CanvasItem::rank_for_canvas(int rank) {
    if (rank == rank_) return;
    rank_ = rank;
    if (item_) item_->setZValue(double(z_index_) * Z_SPAN + rank_);
}

// Relative to the parent's graphics item, not to the canvas: the scene applies the parent items'
// transforms itself, so only the parent's child_transform is added.
QTransform CanvasItem::item_transform() const {
    QTransform t = get_transform();
    if (const CanvasItem* p = parent_item_of(this)) t = t * p->child_transform();
    return t;
}

// Copies the node's state to its item at once, or queues the node when it has a lazy host. Unless
// only the transform changed, it then checks the inherited tint and redraws the subtree if that
// differs.
void CanvasItem::sync_item() {
    if (!item_) return;
    if (lazy_host_) {
        // Its host brings it up to date, and notes whether it turned, when it renders.
        wait_for_host();
        if (moving_item == this) return;
    } else {
        const QTransform t = item_transform();
        note_linear(t);
        apply_item_state(t);
    }
    if (transform_only_sync) return;
    const QColor tint = get_global_modulate();
    // rgb() compares 8-bit channels and the float getters catch finer steps. Alpha is left out
    // because it needs no new pixels: modulate's reaches the item as opacity and self_modulate's
    // is applied in paint_item.
    if (tint.rgb() != last_tint_.rgb() || tint.redF() != last_tint_.redF() ||
        tint.greenF() != last_tint_.greenF() || tint.blueF() != last_tint_.blueF()) {
        last_tint_ = tint;
        redraw_subtree();
    }
}

// Compares without the translation, so sliding is not turning. Any change of turn or scale stamps
// the current frame, which is_turning reads, and tells the canvas so that it can redraw the item
// once it rests.
void CanvasItem::note_linear(const QTransform& t) {
    const QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    if (linear == last_linear_) return;
    if (!last_linear_.isIdentity() || !linear.isIdentity()) {
        turned_ever_ = true;
        turned_frame_ = get_tree() ? get_tree()->frame_count() : 0;
        if (Canvas* c = canvas()) c->note_turning(this);
    }
    last_linear_ = linear;
}

// The slot is the node's index in the host's list, or negative when it is not waiting. It keeps a
// node from being queued twice and lets drop_lazy find it without a search.
void CanvasItem::wait_for_host() {
    if (lazy_slot_ >= 0) return;
    lazy_slot_ = int(lazy_host_->lazy_items_.size());
    lazy_host_->lazy_items_.push_back(this);
}

void CanvasItem::apply_item_state(const QTransform& t) {
    item_->setTransform(t);
    item_->setVisible(visible_);
    // Only the item's own modulate alpha: the scene multiplies a parent's opacity into its
    // children. self_modulate stays out, as it would fade the children too.
    item_->setOpacity(std::clamp(modulate_.alphaF(), 0.0f, 1.0f));
    item_->setZValue(double(z_index_) * Z_SPAN + rank_);
}

void CanvasItem::flush_lazy_items() {
    std::vector<CanvasItem*> waiting;
    // Swapped out first, so a node queued while this runs lands in the fresh list and does not
    // disturb the loop.
    waiting.swap(lazy_items_);
    for (CanvasItem* c : waiting) {
        c->lazy_slot_ = -1;
        if (!c->item_) continue;
        const QTransform t = c->item_transform();
        c->note_linear(t);
        c->apply_item_state(t);
    }
}

// Removes the node by moving the last one into its slot: dropping slot 0 of A, B, C leaves C, B,
// and C now has slot 0. The node's own slot is reset last, because when it is itself the last
// entry the lines before write to it.
void CanvasItem::drop_lazy() {
    if (lazy_slot_ >= 0) {
        std::vector<CanvasItem*>& waiting = lazy_host_->lazy_items_;
        waiting[size_t(lazy_slot_)] = waiting.back();
        waiting[size_t(lazy_slot_)]->lazy_slot_ = lazy_slot_;
        waiting.pop_back();
        lazy_slot_ = -1;
    }
    lazy_host_ = nullptr;
}

void CanvasItem::canvas_changed() {
    if (!item_) return;
    // Marks the place the item still has; after the sync the second call marks the new one.
    // Without the first, a moved item would leave its old picture behind. For hiding, only the
    // first call counts, for showing only the second, as mark_dirty skips invisible items.
    mark_dirty();
    sync_item();
    mark_dirty();
}

// Must run before the bounds change, while the old area can still be measured; canvas_changed
// follows afterwards, as in Control::set_size.
void CanvasItem::bounds_changing() {
    if (!item_) return;
    mark_dirty();
    item_->bounds_changing();
}

void CanvasItem::mark_dirty() {
    // An item in a sub-viewport's own scene is never on the canvas's.
    if (!item_ || lazy_host_ || !item_->isVisible()) return;
    Canvas* c = canvas();
    if (!c || item_->scene() != c->scene()) return;
    // Children move and fade with the item, so their bounds are included. An item that changes
    // others passes no cause, which makes the canvas repaint everything under the area.
    c->mark_dirty(item_->sceneBoundingRect() | item_->mapRectToScene(item_->childrenBoundingRect()),
                  changes_others() ? nullptr : item_);
}

void CanvasItem::queue_redraw() {
    // The new content may be translucent where the old was opaque, so the cover is void until the
    // next paint measures it again.
    opaque_cover_ = QRectF();
    if (!item_) return;
    item_->update();
    mark_dirty();
}

// The child transform is part of each nearest drawable child's item transform, so those are
// synced; deeper items follow through their parent items. The marks around the loop take in the
// children's area before and after.
void CanvasItem::child_transform_changed() {
    mark_dirty();
    for_child_items(this, [](CanvasItem* c) { c->canvas_changed(); });
    mark_dirty();
}

void CanvasItem::redraw_subtree() {
    queue_redraw();
    for_child_items(this, [](CanvasItem* c) { c->redraw_subtree(); });
}

// Ancestors count, since their turning turns this item on the screen. turned_ever_ keeps an item
// that never turned from seeming to have turned at its initial frame number.
bool CanvasItem::is_turning() const {
    const SceneTree* t = get_tree();
    const uint64_t now = t ? t->frame_count() : 0;
    for (const CanvasItem* c = this; c; c = parent_item_of(c))
        if (c->turned_ever_ && now - c->turned_frame_ <= TURNING_FRAMES) return true;
    return false;
}

void CanvasItem::set_material(std::shared_ptr<Material> m) {
    if (m == material_) return;
    // Other owners may keep the old material alive, and its changes would go on redrawing this
    // item. The subtree is redrawn because descendants may use this material through
    // use_parent_material_.
    if (material_) disconnect(material_.get(), nullptr, this, nullptr);
    material_ = std::move(m);
    if (material_) connect(material_.get(), &Material::changed, this, &CanvasItem::redraw_subtree);
    redraw_subtree();
}

void CanvasItem::set_use_parent_material(bool b) {
    if (b == use_parent_material_) return;
    use_parent_material_ = b;
    redraw_subtree();
}

// Climbs while the flag is set and takes the material of the first item without it, even if that
// is null. If the flag is set up to the topmost item, there is no material.
Material* CanvasItem::get_effective_material() const {
    const CanvasItem* c = this;
    while (c && c->use_parent_material_) c = parent_item_of(c);
    return c ? c->material_.get() : nullptr;
}

void CanvasItem::paint_item(QPainter* painter) {
    const double self_alpha = std::clamp(double(self_modulate_.alphaF()), 0.0, 1.0);
    opaque_cover_ = QRectF();
    if (self_alpha <= 0.0) return;
    // Multiplied, not set, because the painter already carries an opacity that must be kept.
    if (self_alpha < 1.0) painter->setOpacity(painter->opacity() * self_alpha);
    draw(*painter);
}

// Keeps, in the item's own coordinates, the largest rectangle that this paint is sure to have
// filled opaquely. When in doubt it notes nothing, which costs painting but never hides what
// should show through.
void CanvasItem::note_opaque_cover(const QPainter& painter, const QRect& opaque, const QRectF& src_px,
                                   const QRectF& dest, double kx, double dpr) {
    if (opaque.isEmpty() || src_px.isEmpty()) return;
    const QRectF part = QRectF(opaque) & src_px;
    if (part.isEmpty()) return;
    const double per_texel = dest.width() / src_px.width();
    // Bilinear samples within a texel and a half of the edge read translucent texels; the next frame
    // may draw from the next coarser level, whose edge is wider.
    double coarser = Picture::LEVELS.front() * dpr;
    for (double l : Picture::LEVELS)
        if (l * dpr < kx * 0.999) coarser = l * dpr;
    // Works in texels of the image in use, then converts to units of dest. If the next coarser
    // level has half the scale, the margin is 1.5 + 1.5 * 2 = 4.5 texels on each side.
    const double margin = per_texel * (1.5 + 1.5 * kx / coarser);
    const QRectF covered = QRectF(dest.x() + (part.x() - src_px.x()) * per_texel,
                                  dest.y() + (part.y() - src_px.y()) * dest.height() / src_px.height(),
                                  part.width() * per_texel, part.height() * dest.height() / src_px.height())
                               .adjusted(margin, margin, -margin, -margin);
    if (covered.isEmpty()) return;
    bool invertible = false;
    // Leads from the coordinates the painter draws in to the item's own. If draw turned the
    // painter relative to the item, the rectangle would not remain one, so no cover is noted.
    const QTransform to_local = painter.transform() * item_->sceneTransform().inverted(&invertible);
    if (!invertible || to_local.type() > QTransform::TxScale) return;
    const QRectF local = to_local.mapRect(covered);
    // There is room for a single rectangle, so the larger wins; two covers are not joined, as
    // their bounding box could include gaps.
    if (local.width() * local.height() > opaque_cover_.width() * opaque_cover_.height())
        opaque_cover_ = local;
}

// Returned as four corners because a turned item's cover is no longer an upright rectangle.
// self_modulate is tested again, as it may have changed since the last paint.
QPolygonF CanvasItem::opaque_cover_in_scene() const {
    if (!item_ || opaque_cover_.isEmpty() || self_modulate_.alphaF() < 0.999f) return {};
    const QRectF& r = opaque_cover_;
    return item_->sceneTransform().map(
        QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}));
}

// Draws the source part of a picture into dest, with an empty source meaning the whole picture. It
// finds the scale on the device, picks an image of the picture for it, applies the effects or
// takes them from the cache, then either copies at whole pixels or draws through the transform.
void CanvasItem::draw_picture(QPainter& painter, const Picture& picture, const QRectF& dest, QRectF source,
                              bool flip_h, bool flip_v) {
    if (picture.is_null() || dest.isEmpty()) return;
    if (source.isEmpty()) source = QRectF(QPointF(), picture.size());
    const QTransform device = painter.deviceTransform();
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    Material* material = get_effective_material();
    const bool flipping = material && material->effect() == Material::Effect::Flip;
    if (flipping && !material->flip_visible()) return;
    const double sx = dest.width() / source.width(), sy = dest.height() / source.height();
    // Device pixels per picture unit, as a geometric mean over both axes. A device scale of 2 with
    // a source of 100 by 140 drawn into 50 by 70 gives sqrt(4 * 0.5 * 0.5) = 1.
    const double device_scale = std::sqrt(std::abs(device.determinant()) * sx * sy);
    // Written as a negation so that not-a-number is refused along with zero.
    if (!(device_scale > 0.0)) return;
    const bool axis_aligned = std::abs(device.m12()) < 1e-9 && std::abs(device.m21()) < 1e-9 &&
                              device.m11() > 0 && device.m22() > 0 && device.type() <= QTransform::TxScale &&
                              std::abs(sx - sy) < 1e-3 * sx;
    // Still pictures are kept at their exact scale and copied at whole pixels; moving ones use the
    // fixed level at or below their scale through a smooth transform, so a tween does not render
    // every size (and enlarging a little is the fast bilinear path). Only turning or scaling needs
    // the transform: an unturned picture at one of the levels (a card sliding along the bar) is
    // copied at whole pixels from that level, even in the frames just after it turned or scaled.
    const double below = Picture::level_below(device_scale, dpr),
                 above = Picture::level_for(device_scale, dpr);
    // At level 0.5 the tolerance is 0.00005: a scale of 0.50003 is drawn from that level as it is,
    // 0.5002 is not.
    const auto at = [&](double l) { return std::abs(device_scale - l) <= LEVEL_SNAP * l; };
    double sharp = 0.0;  // the scale drawn at whole pixels (0: through the transform)
    if (axis_aligned && !flipping)
        sharp = at(below) ? below : at(above) ? above : is_turning() ? 0.0 : device_scale;
    const bool still = sharp > 0.0;
    const double level = still ? sharp : below;
    const QImage& base = picture.image(level);
    if (base.isNull()) return;
    // Image pixels per picture unit. These may differ from device_scale, as a moving picture uses
    // a level at or below it.
    const double kx = base.width() / picture.size().width(), ky = base.height() / picture.size().height();

    // Effects on the cached picture: mirror, material, colour, lights.
    const QColor tint = get_global_modulate();
    double shade = flipping ? 1.0 - material->flip_shade() : 1.0;
    const double tr = tint.redF() * shade, tg = tint.greenF() * shade, tb = tint.blueF() * shade;
    const bool tinted = std::abs(tr - 1) > 1e-3 || std::abs(tg - 1) > 1e-3 || std::abs(tb - 1) > 1e-3;
    const bool pixel_material = material && material->changes_pixels();
    std::vector<Light2D*> lights;
    const QTransform global = get_global_transform();
    if (item_ && item_->scene()) {
        const QRectF gb = global.mapRect(dest);
        for (Light2D* l : Light2D::lights_in(item_->scene()))
            if (l != this && l->reaches(this, gb)) lights.push_back(l);
    }
    const QImage* img = &base;
    if (flip_h || flip_v || pixel_material || tinted || !lights.empty()) {
        // From the picture's pixels to the canvas, for the lights.
        QTransform to_global = QTransform::fromScale(1.0 / kx, 1.0 / ky);
        if (flip_h || flip_v)
            to_global *=
                QTransform(flip_h ? -1 : 1, 0, 0, flip_v ? -1 : 1, flip_h ? picture.size().width() : 0,
                           flip_v ? picture.size().height() : 0);
        // From picture units to the canvas: subtract the source's corner, scale to dest, add its
        // corner, then the item's global transform. With kx 2, source x 10, sx 0.5 and dest x 5,
        // pixel 100 is unit 50 and goes to 40, 20 and 25 before the global transform.
        to_global *= QTransform::fromTranslate(-source.x(), -source.y()) * QTransform::fromScale(sx, sy) *
                     QTransform::fromTranslate(dest.x(), dest.y()) * global;
        // Whatever alters the pixels made below must be mixed into this key, or an outdated image
        // would be shown after a change.
        uint64_t key = mix(0xcbf29ce484222325ull, uint64_t(base.cacheKey()));
        key = mix(key, uint64_t(flip_h) | uint64_t(flip_v) << 1);
        if (pixel_material) key = mix(mix(key, reinterpret_cast<uintptr_t>(material)), material->version());
        if (tinted) key = mixf(mixf(mixf(key, tr), tg), tb);
        if (!lights.empty())
            // Where the picture lies under the lights, to a couple of pixels: an item creeping by a
            // fraction of a pixel a frame keeps its lit picture.
            for (double v : {to_global.m11() * LIGHT_TURN_STEPS, to_global.m12() * LIGHT_TURN_STEPS,
                             to_global.m21() * LIGHT_TURN_STEPS, to_global.m22() * LIGHT_TURN_STEPS,
                             to_global.dx() / LIGHT_MOVE_STEP, to_global.dy() / LIGHT_MOVE_STEP})
                key = mix(key, uint64_t(std::llround(v)));
        for (Light2D* l : lights) key = mix(key, l->signature());
        if (!cache_) cache_ = std::make_unique<DrawCache>();
        img = cache_->find(key);
        if (!img) {
            QImage out = (flip_h || flip_v) ? base.mirrored(flip_h, flip_v) : base;
            if (pixel_material) out = material->apply(out);
            if (tinted || !lights.empty()) {
                // The clamps below need premultiplied pixels. out may still share its data with
                // the picture's own image; the first non-const scanLine detaches it, so the
                // original stays as it was.
                out = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                if (tinted) {
                    // Factors in 256ths: a tint of 0.5 becomes 128 and turns a channel of 200 into
                    // 100.
                    const int mr = int(tr * 256), mg = int(tg * 256), mb = int(tb * 256);
                    for (int y = 0; y < out.height(); ++y) {
                        auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
                        for (int x = 0; x < out.width(); ++x) {
                            const QRgb c = px[x];
                            const int a = qAlpha(c);
                            px[x] =
                                qRgba(std::min(a, (qRed(c) * mr) >> 8), std::min(a, (qGreen(c) * mg) >> 8),
                                      std::min(a, (qBlue(c) * mb) >> 8), a);
                        }
                    }
                }
                // Lights come after material and tint, so the light they add is not tinted by the
                // item's colour.
                if (!lights.empty()) add_lights(out, lights, to_global);
            }
            // The reference holds for the rest of this call because nothing else is put into the
            // cache before the image is drawn.
            img = &cache_->put(key, std::move(out));
        }
    }
    QRectF src_px(source.x() * kx, source.y() * ky, source.width() * kx, source.height() * ky);
    // The part wanted lies on the other side of a mirrored image: in one 200 pixels wide, 20 to 80
    // becomes 120 to 180.
    if (flip_h) src_px.moveLeft(base.width() - src_px.right());
    if (flip_v) src_px.moveTop(base.height() - src_px.bottom());

    // The opaque part is known for the base image as it stands, so mirroring, flipping and pixel
    // materials rule it out. Tint and lights may pass, since they leave alpha alone.
    if (item_ && !flipping && !pixel_material && !flip_h && !flip_v && painter.opacity() >= 0.999)
        note_opaque_cover(painter, picture.opaque_part(base), src_px, dest, kx, dpr);

    painter.save();
    // Copying pixel for pixel is right only if the image has about one pixel per device pixel;
    // beyond two percent it is scaled through the transform instead.
    if (still && std::abs(device_scale - kx) < 0.02 * kx) {
        const QPointF at = device.map(dest.topLeft());
        // Rounds the edges, not the width: 10.4 to 60.6 becomes 10 to 61, and a neighbouring part
        // starting at 60.6 also starts at 61, without gap or overlap.
        const QRect src(int(std::lround(src_px.x())), int(std::lround(src_px.y())),
                        int(std::lround(src_px.right())) - int(std::lround(src_px.x())),
                        int(std::lround(src_px.bottom())) - int(std::lround(src_px.y())));
        // The target is given in device pixels from here on, so the item's transform must not act
        // again. The painter still scales by the device pixel ratio, hence the division by dpr.
        painter.resetTransform();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(
            QRectF(QPointF(std::round(at.x()), std::round(at.y())) / dpr, QSizeF(src.size()) / dpr), *img,
            QRectF(src));
    } else {
        const Canvas* c = canvas();
        const bool smooth = !c || c->is_smooth_turning();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        if (flipping) painter.setTransform(material->flip_transform(dest), true);
        // When blit_transformed returns false, the painter draws the image itself.
        if (!smooth || !blit_transformed(painter, dest, *img, src_px, img == &base ? Picture::BORDER : 0))
            painter.drawImage(dest, *img, src_px);
    }
    painter.restore();
}

Control::Control() {
    set_kind(CONTROL, true);
}

Control::~Control() {
    set_kind(CONTROL, false);
}

void Control::set_size(const QSizeF& s) {
    // Negative sides become zero before the comparison, so (-5, 20) is stored as (0, 20) and
    // setting it again changes nothing. Not-a-number also ends as zero, since std::max returns its
    // first argument then.
    const QSizeF clean(std::max(0.0, s.width()), std::max(0.0, s.height()));
    if (clean == size_) return;
    bounds_changing();
    size_ = clean;
    canvas_changed();
    emit item_rect_changed();
}

// The upright box around the control, which grows as it turns: a 100 by 100 control at 45 degrees
// gives about 141 by 141. For hits use has_global_point.
QRectF Control::get_global_rect() const {
    return get_global_transform().mapRect(QRectF(QPointF(), size_));
}

// Tests in the control's own coordinates, so the corners of a turned control's box do not count.
// Without an inverse, as at scale zero, no point is inside.
bool Control::has_global_point(const QPointF& p) const {
    bool ok = false;
    const QPointF local = get_global_transform().inverted(&ok).map(p);
    return ok && QRectF(QPointF(), size_).contains(local);
}

}  // namespace engine
