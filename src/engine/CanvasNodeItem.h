#pragma once
#include <QGraphicsItem>
#include <cstdint>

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

    // The canvas's bookkeeping for painting in layers: the place in paint order (-1: not placed
    // yet) and the span of the subtree's places, and whether the item keeps changing.
    int paint_index = -1;
    int first_index = -1;
    int last_index = -1;
    uint64_t dirty_at = 0;
    int dirty_streak = 0;
    uint64_t live_until = 0;

private:
    CanvasItem* node_;
};

}  // namespace engine
