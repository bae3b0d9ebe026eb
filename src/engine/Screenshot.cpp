/*
 * Renders the whole canvas or one node's subtree into an image, and writes images to disk. For a
 * subtree it walks the graphics items itself from the node's item down, so neither ancestors nor
 * siblings are painted. A node without a graphics item or with an empty area gives a null image,
 * which save() refuses.
 */
#include "engine/Screenshot.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <algorithm>

#include "engine/Canvas.h"
#include "engine/CanvasItem.h"
#include "engine/Log.h"

namespace engine {
namespace {

void paint_item_tree(QPainter& p, QGraphicsItem* item, const QTransform& base, double parent_opacity) {
    if (!item->isVisible()) return;
    const double opacity = parent_opacity * item->opacity();
    p.save();
    // sceneTransform() already includes the ancestors, so it replaces the painter's transform
    // instead of adding to it. Opacity is multiplied down the recursion: 0.5 inside 0.5 gives
    // 0.25.
    p.setTransform(item->sceneTransform() * base);
    p.setOpacity(opacity);
    QStyleOptionGraphicsItem opt;
    opt.exposedRect = item->boundingRect();
    item->paint(&p, &opt, nullptr);
    // Set after the item's own paint, so the clip cuts only its descendants; restore() lifts it
    // before the next sibling.
    if (item->flags() & QGraphicsItem::ItemClipsChildrenToShape)
        p.setClipPath(item->shape(), Qt::IntersectClip);
    QList<QGraphicsItem*> kids = item->childItems();
    std::stable_sort(kids.begin(), kids.end(),
                     [](QGraphicsItem* a, QGraphicsItem* b) { return a->zValue() < b->zValue(); });
    for (QGraphicsItem* k : kids) paint_item_tree(p, k, base, opacity);
    p.restore();
}

}  // namespace

QImage Screenshot::of_canvas(Canvas& canvas, QSize size) {
    return canvas.render(size);
}

QImage Screenshot::of_node(CanvasItem* node, double scale) {
    if (!node || !node->graphics_item()) {
        Log::error(QStringLiteral("Can't take a picture of '%1': it is not on a canvas")
                       .arg(node ? node->get_name() : QStringLiteral("null")));
        return {};
    }
    if (Canvas* c = Canvas::of(node->get_tree())) c->sync();
    QGraphicsItem* item = node->graphics_item();
    const QRectF area = item->sceneBoundingRect() | item->mapRectToScene(item->childrenBoundingRect());
    if (area.isEmpty()) return {};
    // Rounding can give 0: an area of 30x4 at scale 0.1 becomes 3x0, which the minimum raises to
    // 3x1.
    const QSize px = (area.size() * scale).toSize().expandedTo(QSize(1, 1));
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Translation applies first, then scale: with left 100 and scale 2, scene x 110 lands on pixel
    // 20.
    const QTransform base =
        QTransform::fromTranslate(-area.left(), -area.top()) * QTransform::fromScale(scale, scale);
    paint_item_tree(p, item, base, 1.0);
    return img;
}

bool Screenshot::save(const QImage& image, const QString& path) {
    if (image.isNull() || !image.save(path, "PNG")) {
        Log::error(QStringLiteral("Can't write the picture '%1'").arg(path));
        return false;
    }
    return true;
}

}  // namespace engine
