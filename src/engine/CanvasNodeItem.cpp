#include "engine/CanvasNodeItem.h"

#include <QGraphicsScene>
#include <QPainter>

#include "engine/CanvasItem.h"

namespace engine {

CanvasNodeItem::~CanvasNodeItem() {
    // Qt would delete child items with their parent; they belong to other nodes.
    for (QGraphicsItem* child : childItems()) {
        if (QGraphicsScene* s = child->scene()) s->removeItem(child);
        child->setParentItem(nullptr);
    }
}

QRectF CanvasNodeItem::boundingRect() const {
    return node_->draw_bounds();
}

QPainterPath CanvasNodeItem::shape() const {
    QPainterPath p;
    p.addRect(node_->draw_bounds());
    return p;
}

void CanvasNodeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    node_->paint_item(painter);
}

}  // namespace engine
