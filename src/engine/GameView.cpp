/*
 * Shows a fixed design area in a window of any size, scaled evenly and centred, with black bars in
 * the spare space. fit() sets the view transform, and view_scale() and to_design() read that same
 * transform, so they follow every resize.
 */
#include "engine/GameView.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QResizeEvent>

#include "engine/SceneTree.h"

namespace engine {

GameView::GameView(SceneTree* tree, QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent), tree_(tree) {
    scene->setSceneRect(0, 0, DESIGN_WIDTH, DESIGN_HEIGHT);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(QColor(0x14, 0x11, 0x0f));
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setRenderHints(QPainter::SmoothPixmapTransform);
    setAlignment(Qt::AlignCenter);
    fit();
}

// The horizontal factor is enough, as fit() keeps the aspect ratio.
double GameView::view_scale() const { return transform().m11(); }

QPointF GameView::to_design(const QPoint& window_pos) const { return mapToScene(window_pos); }

void GameView::fit() {
    if (!scene()) return;
    fitInView(QRectF(0, 0, DESIGN_WIDTH, DESIGN_HEIGHT), Qt::KeepAspectRatio);
}

void GameView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // Fitted before the signal goes out, so directly connected slots already see the new scale.
    fit();
    emit view_resized(event->size());
}

void GameView::drawBackground(QPainter* painter, const QRectF& rect) {
    // Letterbox bars outside the design area; the stone colour inside it.
    painter->fillRect(rect, Qt::black);
    painter->fillRect(rect.intersected(QRectF(0, 0, DESIGN_WIDTH, DESIGN_HEIGHT)), backgroundBrush());
}

}  // namespace engine
