#pragma once
#include <QGraphicsItem>

namespace engine {

class CanvasItem;

// The graphics item of one drawable node. The node owns it; it never owns the items of other
// nodes: when it goes, the items below it are taken out of the scene, not deleted.
class CanvasNodeItem : public QGraphicsItem {
public:
    explicit CanvasNodeItem(CanvasItem* node) : node_(node) {}
    ~CanvasNodeItem() override;

    CanvasItem* node() const { return node_; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void bounds_changing() { prepareGeometryChange(); }

private:
    CanvasItem* node_;
};

}  // namespace engine
