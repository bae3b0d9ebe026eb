#pragma once
#include <QGraphicsView>
#include <QSize>

class QGraphicsScene;

namespace engine {

class SceneTree;

// The program's window: shows the canvas at its design resolution, scaled to fit the window with
// letterbox bars, and sharp on high-density screens.
class GameView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr int DESIGN_WIDTH = 1920;
    static constexpr int DESIGN_HEIGHT = 1080;

    explicit GameView(SceneTree* tree, QGraphicsScene* scene, QWidget* parent = nullptr);

    // Window pixels per design pixel.
    double view_scale() const;
    QPointF to_design(const QPoint& window_pos) const;

signals:
    void view_resized(QSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void fit();
    SceneTree* tree_;
};

}  // namespace engine
