#include "engine/Canvas.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/CanvasItem.h"
#include "engine/CanvasNodeItem.h"
#include "engine/SceneTree.h"

namespace engine {
namespace {

constexpr size_t MAX_DIRTY_RECTS = 32;
constexpr double MERGE_SLACK = 1.25;
// How many frames an item that kept changing stays with the live items after its last change, and
// how many frames the layer below waits before taking in items that came to rest.
constexpr uint64_t LIVE_HOLD = 30;
constexpr int RAISE_AFTER = 30;
// A live item paints within a pixel of its bounds (the soft edge of a turned picture).
constexpr double STAIN_MARGIN = 1.0;
constexpr size_t MAX_STAINS = 64;

bool stacks_behind(const QGraphicsItem* child) {
    return child->zValue() < 0 || (child->flags() & QGraphicsItem::ItemStacksBehindParent);
}

QHash<const SceneTree*, Canvas*>& canvases() {
    static QHash<const SceneTree*, Canvas*> map;
    return map;
}

void rank_children(Node* n, int& counter) {
    for (Node* c : n->get_children()) {
        auto* ci = qobject_cast<CanvasItem*>(c);
        if (ci && ci->has_graphics()) {
            int own = 0;
            ci->rank_for_canvas(counter++);
            rank_children(c, own);
        } else {
            rank_children(c, counter);
        }
    }
}

// Calls `fn` for the outermost drawable nodes of a subtree.
template <class F>
void for_top_items(Node* n, const F& fn) {
    if (auto* ci = qobject_cast<CanvasItem*>(n)) {
        fn(ci);
        return;
    }
    for (Node* c : n->get_children()) for_top_items(c, fn);
}

}  // namespace

Canvas::Canvas(SceneTree* tree) : tree_(tree), scene_(std::make_unique<QGraphicsScene>()) {
    scene_->setSceneRect(0, 0, WIDTH, HEIGHT);
    // Most of the board moves in some frame; an index costs more than it finds for a few hundred items.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    scene_->setBackgroundBrush(background_);
    if (!tree) return;
    key_ = tree;
    canvases().insert(tree, this);
    // A tree that goes first must not leave its address mapped to this canvas.
    connect(tree, &QObject::destroyed, this, [this] {
        if (canvases().value(key_) == this) canvases().remove(key_);
    });
    connect(tree, &SceneTree::process_frame, this, &Canvas::sync);
    attach_tree();
}

Canvas::~Canvas() {
    if (key_ && canvases().value(key_) == this) canvases().remove(key_);
    if (tree_) {
        for_top_items(tree_->root(), [](CanvasItem* ci) { ci->detach_subtree(); });
    }
    // Anything left belongs to nodes that went away without telling; the scene must not delete them.
    for (QGraphicsItem* item : scene_->items())
        if (!item->parentItem()) scene_->removeItem(item);
}

Canvas* Canvas::of(const SceneTree* tree) {
    return tree ? canvases().value(tree) : nullptr;
}

void Canvas::set_background(const QColor& c) {
    background_ = c;
    scene_->setBackgroundBrush(c);
    all_dirty_ = true;
}

void Canvas::attach_tree() {
    for_top_items(tree_->root(), [](CanvasItem* ci) { ci->attach_subtree(); });
    order_version_ = -1;
    sync();
}

void Canvas::sync_order(Node* subtree) {
    int counter = 0;
    rank_children(subtree, counter);
}

void Canvas::note_turning(CanvasItem* item) {
    for (const auto& t : turning_)
        if (t == item) return;
    turning_.emplace_back(item);
}

void Canvas::sync() {
    if (!tree_) return;
    if (!turning_.empty())
        std::erase_if(turning_, [](const QPointer<CanvasItem>& t) {
            if (!t) return true;
            if (t->is_turning()) return false;
            t->queue_redraw();
            return true;
        });
    if (tree_->structure_version() != order_version_) {
        order_version_ = tree_->structure_version();
        sync_order(tree_->root());
    }
}

void Canvas::mark_dirty(const QRectF& r, CanvasNodeItem* cause) {
    if (cause && cause->dirty_at != render_no_) {
        // Changed in two frames running: it is moving, and goes to the live items for a while.
        cause->dirty_streak = cause->dirty_at + 1 == render_no_ ? cause->dirty_streak + 1 : 1;
        cause->dirty_at = render_no_;
        if (cause->dirty_streak >= 2) cause->live_until = render_no_ + LIVE_HOLD;
    }
    if (all_dirty_ || r.isEmpty()) return;
    QRectF add = r.adjusted(-1, -1, 1, 1) & QRectF(0, 0, WIDTH, HEIGHT);
    if (add.isEmpty()) return;
    bool below = !cause || below_split_ < 0 || cause->first_index < 0 || cause->first_index < below_split_;
    // Merge with an overlapping rectangle only when little that did not change joins in, so that
    // a few cards flying apart stay a few small rectangles.
    auto area = [](const QRectF& a) { return a.width() * a.height(); };
    for (size_t i = 0; i < dirty_.size();) {
        const QRectF both = dirty_[i].rect | add;
        if (dirty_[i].rect.intersects(add) &&
            area(both) <= MERGE_SLACK * (area(dirty_[i].rect) + area(add))) {
            add = both;
            below = below || dirty_[i].below;
            dirty_.erase(dirty_.begin() + long(i));
            i = 0;
        } else {
            ++i;
        }
    }
    dirty_.push_back({add, below});
    if (dirty_.size() > MAX_DIRTY_RECTS) {
        Dirty all{{}, false};
        for (const Dirty& d : dirty_) {
            all.rect |= d.rect;
            all.below = all.below || d.below;
        }
        dirty_.assign(1, all);
    }
}

Canvas::Order Canvas::place_items(uint64_t now) {
    Order order;
    order.split = INT_MAX;
    order.hash = 0xcbf29ce484222325ull;
    tops_.clear();
    for (QGraphicsItem* item : scene_->items(Qt::AscendingOrder))
        if (!item->parentItem()) tops_.push_back(item);
    // The scene sorts by z only when its own event loop turn comes; stack by it here.
    std::stable_sort(tops_.begin(), tops_.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        return a->zValue() < b->zValue();
    });
    // Places in the order painting visits them (children stacked behind first, as the scene does);
    // an item that keeps changing takes its whole subtree live with it.
    covers_.clear();
    const auto visit = [&](const auto& self, QGraphicsItem* item, bool parent_live, bool clipped) -> void {
        auto* n = dynamic_cast<CanvasNodeItem*>(item);
        if (!n) {
            order.foreign = true;  // not a node's item: the layers know nothing of it
            return;
        }
        const bool live = parent_live || n->live_until >= now;
        n->first_index = order.count;
        const QList<QGraphicsItem*> children = item->childItems();
        const bool clips = clipped || (item->flags() & QGraphicsItem::ItemClipsChildrenToShape);
        qsizetype i = 0;
        for (; i < children.size() && stacks_behind(children[i]); ++i) self(self, children[i], live, clips);
        n->paint_index = order.count++;
        order.hash = (order.hash ^ reinterpret_cast<uintptr_t>(item)) * 0x100000001b3ull;
        // A clip from above may keep the item from painting all of its cover.
        if (live && !clipped && item->isVisible() && item->effectiveOpacity() >= 0.999) {
            QPolygonF quad = n->node()->opaque_cover_in_scene();
            if (quad.size() == 4) covers_.push_back({n->paint_index, quad, quad.boundingRect()});
        }
        for (; i < children.size(); ++i) self(self, children[i], live, clips);
        n->last_index = order.count - 1;
        if (live && !parent_live) order.split = std::min(order.split, n->first_index);
    };
    for (QGraphicsItem* top : tops_) visit(visit, top, false, false);
    order.split = std::min(order.split, order.count);
    return order;
}

void Canvas::paint_places(QPainter& p, const QRegion& area, int from, int to,
                          std::vector<Stain>* painted) const {
    if (from >= to || area.isEmpty()) return;
    p.setClipRegion(area);
    const QRectF exposed(area.boundingRect());
    QStyleOptionGraphicsItem option;
    option.exposedRect = exposed;
    const auto paint = [&](const auto& self, QGraphicsItem* item) -> void {
        if (!item->isVisible()) return;
        const auto* n = static_cast<const CanvasNodeItem*>(item);
        if (n->last_index < from || n->first_index >= to) return;
        const QList<QGraphicsItem*> children = item->childItems();
        const bool clips = item->flags() & QGraphicsItem::ItemClipsChildrenToShape;
        const auto paint_children = [&](qsizetype begin, qsizetype end) {
            if (begin >= end) return;
            if (clips) {
                p.save();
                p.setTransform(item->sceneTransform());
                p.setClipPath(item->shape(), Qt::IntersectClip);
            }
            for (qsizetype i = begin; i < end; ++i) self(self, children[i]);
            if (clips) p.restore();
        };
        qsizetype behind = 0;
        while (behind < children.size() && stacks_behind(children[behind])) ++behind;
        paint_children(0, behind);
        const double opacity = item->effectiveOpacity();
        if (n->paint_index >= from && n->paint_index < to && opacity > 0.0 &&
            area.intersects(item->sceneBoundingRect().toAlignedRect())) {
            p.save();
            p.setTransform(item->sceneTransform());
            p.setOpacity(opacity);
            item->paint(&p, &option, nullptr);
            p.restore();
            if (painted) {
                const QRectF b = item->boundingRect();
                const QPolygonF quad = item->sceneTransform().map(
                    QPolygonF({b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()}));
                painted->push_back({quad, quad.boundingRect().adjusted(-STAIN_MARGIN, -STAIN_MARGIN,
                                                                       STAIN_MARGIN, STAIN_MARGIN)});
            }
        }
        paint_children(behind, children.size());
    };
    for (QGraphicsItem* top : tops_) paint(paint, top);
}

QImage Canvas::render(QSize size, QRectF area) {
    sync();
    if (area.isEmpty()) area = QRectF(0, 0, WIDTH, HEIGHT);
    if (size.isEmpty()) size = area.size().toSize();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(background_);
    QPainter p(&img);
    scene_->render(&p, QRectF(QPointF(), QSizeF(size)), area, Qt::IgnoreAspectRatio);
    return img;
}

namespace {

// floor and ceil without a library call, for values clamped well inside the int range.
int floor_int(double v) {
    v = std::clamp(v, -1e9, 1e9);
    const int i = int(v);
    return i - (double(i) > v ? 1 : 0);
}
int ceil_int(double v) {
    v = std::clamp(v, -1e9, 1e9);
    const int i = int(v);
    return i + (double(i) < v ? 1 : 0);
}

// The x range [lo, hi] where a horizontal line at `y` crosses a convex polygon (false: it misses).
bool span_at(const QPolygonF& quad, double y, double& lo, double& hi) {
    lo = 1e18;
    hi = -1e18;
    const QPointF* p = quad.constData();
    for (qsizetype i = 0, n = quad.size(); i < n; ++i) {
        const QPointF a = p[i], b = p[i + 1 == n ? 0 : i + 1];
        if ((a.y() - y) * (b.y() - y) > 0.0) continue;
        if (a.y() == b.y()) {
            lo = std::min({lo, a.x(), b.x()});
            hi = std::max({hi, a.x(), b.x()});
            continue;
        }
        const double x = a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return lo <= hi;
}

// The x range a polygon's outline reaches within the band of rows [y0, y1] (false: none).
bool band_span(const QPolygonF& quad, double y0, double y1, double& lo, double& hi) {
    lo = 1e18;
    hi = -1e18;
    const QPointF* p = quad.constData();
    for (qsizetype i = 0, n = quad.size(); i < n; ++i) {
        const QPointF a = p[i], b = p[i + 1 == n ? 0 : i + 1];
        const double top = std::max(std::min(a.y(), b.y()), y0),
                     bottom = std::min(std::max(a.y(), b.y()), y1);
        if (top > bottom) continue;
        if (a.y() == b.y()) {
            lo = std::min({lo, a.x(), b.x()});
            hi = std::max({hi, a.x(), b.x()});
            continue;
        }
        for (const double y : {top, bottom}) {
            const double x = a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    return lo <= hi;
}

}  // namespace

// Copies the layer below into `px` of the frame (`whole`: all of it; else only where live items
// stained the frame), except where a live item is about to paint opaquely over it anyway (a card in
// flight covers most of the rectangle it dirties).
void Canvas::copy_below(QImage& frame, const QRect& px, bool whole) {
    struct Span {
        int from, to;  // whole pixels, inclusive
    };
    constexpr int MAX_SPANS = 16;
    Span skip[MAX_SPANS], want[MAX_SPANS];
    const auto by_start = [](const Span& a, const Span& b) { return a.from < b.from; };
    // Only the covers and stains that reach the rectangle at all are looked at row by row, in their
    // own order (which decides which of them fit in the spans).
    const uchar* const below_bits = below_.constBits();
    const qsizetype below_stride = below_.bytesPerLine();
    uchar* const frame_bits = frame.bits();
    const qsizetype frame_stride = frame.bytesPerLine();
    near_covers_.clear();
    for (const Cover& c : covers_)
        if (!(c.bounds.top() > px.bottom() || c.bounds.bottom() < px.top() + 1 ||
              c.bounds.right() < px.left() || c.bounds.left() > px.right() + 1))
            near_covers_.push_back(&c);
    near_stains_.clear();
    if (!whole)
        for (const Stain& s : stains_)
            if (!(s.bounds.top() > px.bottom() + 1 || s.bounds.bottom() < px.top() ||
                  s.bounds.right() < px.left() || s.bounds.left() > px.right() + 1))
                near_stains_.push_back(&s);
    for (int y = px.top(); y <= px.bottom(); ++y) {
        int count = 0;
        for (const Cover* cp : near_covers_) {
            const Cover& c = *cp;
            if (count == MAX_SPANS) break;
            if (c.bounds.top() > y || c.bounds.bottom() < y + 1 || c.bounds.right() < px.left() ||
                c.bounds.left() > px.right() + 1)
                continue;
            double lo0, hi0, lo1, hi1;
            // Pixels whose whole square lies inside: inside on both of the row's edges (convex).
            if (!span_at(c.quad, y, lo0, hi0) || !span_at(c.quad, y + 1.0, lo1, hi1)) continue;
            const int from = std::max(px.left(), ceil_int(std::max(lo0, lo1)));
            const int to = std::min(px.right(), floor_int(std::min(hi0, hi1)) - 1);
            if (from <= to) skip[count++] = {from, to};
        }
        std::sort(skip, skip + count, by_start);
        int wanted = 0;
        if (!whole) {
            for (const Stain* sp : near_stains_) {
                const Stain& s = *sp;
                if (s.bounds.top() > y + 1 || s.bounds.bottom() < y || s.bounds.right() < px.left() ||
                    s.bounds.left() > px.right() + 1)
                    continue;
                double lo, hi;
                if (!band_span(s.quad, y - STAIN_MARGIN, y + 1 + STAIN_MARGIN, lo, hi)) continue;
                const int from = std::max(px.left(), floor_int(lo - STAIN_MARGIN));
                const int to = std::min(px.right(), ceil_int(hi + STAIN_MARGIN));
                if (from > to) continue;
                if (wanted == MAX_SPANS) {
                    wanted = -1;  // too many to keep apart: the whole row
                    break;
                }
                want[wanted++] = {from, to};
            }
            std::sort(want, want + std::max(wanted, 0), by_start);
        }
        if (whole || wanted < 0) {
            want[0] = {px.left(), px.right()};
            wanted = 1;
        }
        const uchar* src = below_bits + y * below_stride;
        uchar* dst = frame_bits + y * frame_stride;
        const auto copy = [&](int from, int to) {
            std::memcpy(dst + qsizetype(from) * 4, src + qsizetype(from) * 4, size_t(to - from + 1) * 4);
            copied_pixels_ += to - from + 1;
        };
        int x = px.left();
        int k = 0;  // the first skipped span that may still lie ahead
        for (int w = 0; w < wanted; ++w) {
            x = std::max(x, want[w].from);
            const int end = want[w].to;
            while (x <= end) {
                while (k < count && skip[k].to < x) ++k;
                if (k == count || skip[k].from > end) {
                    copy(x, end);
                    x = end + 1;
                    break;
                }
                if (skip[k].from > x) copy(x, skip[k].from - 1);
                x = std::max(x, skip[k].to + 1);
            }
        }
    }
}

int Canvas::render_changes(QImage& frame) {
    sync();
    if (frame.size() != QSize(WIDTH, HEIGHT) || frame.format() != QImage::Format_ARGB32_Premultiplied) {
        frame = QImage(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
        all_dirty_ = true;
    }
    const uint64_t now = render_no_++;
    copied_pixels_ = 0;
    const Order order = place_items(now);
    const QRect whole(0, 0, WIDTH, HEIGHT);

    // The layer below the live items is made again whole when the items changed order, when
    // something below it began to move, or when what moved has rested a while above it.
    if (order.foreign) {
        // Items the canvas did not make: paint what changed the plain way, through the scene.
        below_split_ = -1;
        QRegion changed;
        if (all_dirty_)
            changed = QRegion(whole);
        else
            for (const Dirty& d : dirty_) changed += d.rect.toAlignedRect() & whole;
        dirty_.clear();
        all_dirty_ = false;
        QPainter p(&frame);
        for (const QRect& r : changed) {
            p.setClipRect(r);
            scene_->render(&p, QRectF(r), QRectF(r), Qt::IgnoreAspectRatio);
        }
        return changed.rectCount();
    }
    // Coming from the plain way (or the first frame): nothing is known of the frame's stains.
    if (below_split_ < 0) all_dirty_ = true;
    bool remake = all_dirty_ || below_split_ < 0 || order.hash != below_order_ ||
                  order.split < below_split_ || below_.size() != frame.size();
    raise_wait_ = order.split > below_split_ ? raise_wait_ + 1 : 0;
    if (raise_wait_ > RAISE_AFTER) remake = true;
    if (remake) {
        below_split_ = order.split;
        below_order_ = order.hash;
        raise_wait_ = 0;
        if (below_.size() != frame.size()) below_ = QImage(frame.size(), QImage::Format_ARGB32_Premultiplied);
        below_.fill(background_);
        QPainter bp(&below_);
        paint_places(bp, QRegion(whole), 0, below_split_);
    }

    std::vector<Dirty> rects;
    if (all_dirty_)
        rects.push_back({QRectF(whole), false});
    else
        rects.swap(dirty_);
    dirty_.clear();
    all_dirty_ = false;
    // Painted as one region of separate rectangles, so that where changes overlap nothing is
    // painted twice.
    QRegion changed, changed_below;
    for (const Dirty& d : rects) {
        const QRect px = d.rect.toAlignedRect() & whole;
        changed += px;
        if (d.below && !remake) changed_below += px;
    }
    if (!changed_below.isEmpty()) {
        QPainter bp(&below_);
        bp.setClipRegion(changed_below);
        bp.fillRect(changed_below.boundingRect(), background_);
        paint_places(bp, changed_below, 0, below_split_);
    }
    if (!changed.isEmpty()) {
        std::erase_if(covers_, [&](const Cover& c) { return c.paint_index < below_split_; });
        // Where only live items changed, the frame differs from the layer only where they painted.
        const QRegion whole_copy = remake ? changed : changed_below;
        for (const QRect& px : whole_copy) copy_below(frame, px, true);
        if (!remake)
            for (const QRect& px : changed - whole_copy) copy_below(frame, px, false);
        // Stains inside the changed region are copied over now or painted over below.
        std::erase_if(stains_, [&](const Stain& s) {
            return (QRegion(s.bounds.toAlignedRect() & whole) - changed).isEmpty();
        });
        QPainter p(&frame);
        paint_places(p, changed, below_split_, order.count, &stains_);
        if (stains_.size() > MAX_STAINS) {
            QRectF all;
            for (const Stain& s : stains_) all |= s.bounds;
            stains_.assign(1, {QPolygonF(all), all});
        }
    }
    return int(rects.size());
}

}  // namespace engine
