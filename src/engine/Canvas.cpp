#include "engine/Canvas.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>

#include "engine/CanvasItem.h"
#include "engine/SceneTree.h"

namespace engine {
namespace {

constexpr size_t MAX_DIRTY_RECTS = 32;
constexpr double MERGE_SLACK = 1.25;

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

void Canvas::mark_dirty(const QRectF& r) {
    if (all_dirty_ || r.isEmpty()) return;
    QRectF add = r.adjusted(-1, -1, 1, 1) & QRectF(0, 0, WIDTH, HEIGHT);
    if (add.isEmpty()) return;
    // Merge with an overlapping rectangle only when little that did not change joins in, so that
    // a few cards flying apart stay a few small rectangles.
    auto area = [](const QRectF& a) { return a.width() * a.height(); };
    for (size_t i = 0; i < dirty_.size();) {
        const QRectF both = dirty_[i] | add;
        if (dirty_[i].intersects(add) && area(both) <= MERGE_SLACK * (area(dirty_[i]) + area(add))) {
            add = both;
            dirty_.erase(dirty_.begin() + long(i));
            i = 0;
        } else {
            ++i;
        }
    }
    dirty_.push_back(add);
    if (dirty_.size() > MAX_DIRTY_RECTS) {
        QRectF all;
        for (const QRectF& d : dirty_) all |= d;
        dirty_.assign(1, all);
    }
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

int Canvas::render_changes(QImage& frame) {
    sync();
    if (frame.size() != QSize(WIDTH, HEIGHT)) {
        frame = QImage(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
        all_dirty_ = true;
    }
    std::vector<QRectF> rects;
    if (all_dirty_)
        rects.push_back(QRectF(0, 0, WIDTH, HEIGHT));
    else
        rects.swap(dirty_);
    dirty_.clear();
    all_dirty_ = false;
    QPainter p(&frame);
    for (const QRectF& r : rects) {
        const QRect px = r.toAlignedRect() & QRect(0, 0, WIDTH, HEIGHT);
        p.setClipRect(px);
        scene_->render(&p, QRectF(px), QRectF(px), Qt::IgnoreAspectRatio);
    }
    return int(rects.size());
}

}  // namespace engine
