#pragma once
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QPolygonF>

#include <QRectF>
#include <memory>
#include <vector>
#include "engine/SceneTree.h"

class QGraphicsItem;
class QGraphicsScene;
class QPainter;
class QRegion;

namespace engine {

class CanvasItem;
class CanvasNodeItem;
class Node;
class SceneTree;

// Binds a scene tree to a QGraphicsScene: while a Canvas exists for a tree, the tree's drawable
// nodes have graphics items in its scene. A tree without one draws nothing and costs nothing.
// The canvas owns the scene, so it must outlive every view showing it.
class Canvas : public QObject {
    Q_OBJECT
public:
    static constexpr int WIDTH = 1920;
    static constexpr int HEIGHT = 1080;

    explicit Canvas(SceneTree* tree);
    ~Canvas() override;
    static Canvas* of(const SceneTree* tree);

    SceneTree* tree() const { return tree_; }
    QGraphicsScene* scene() const { return scene_.get(); }
    QColor background() const { return background_; }
    void set_background(const QColor& c);

    // Whether turning items draw through a bilinear (smooth) transform or sample the nearest pixel.
    // Smooth is the better picture and costs about three times as much per turning item.
    bool is_smooth_turning() const { return smooth_turning_; }
    void set_smooth_turning(bool b) { smooth_turning_ = b; }

    // Brings the stacking order up to date; runs before every frame is drawn.
    void sync();
    // The whole design area (or `area` of it) drawn into an image of `size` pixels.
    QImage render(QSize size = {}, QRectF area = {});
    // Paints into a design-sized frame only what changed since the last call, as the window does;
    // returns the number of rectangles painted. What lies below every item that keeps changing is
    // kept painted in a layer of its own and copied, so a card flying over a full board repaints
    // the flying card, not the board under it.
    int render_changes(QImage& frame);
    // How many pixels the last `render_changes` copied from the layer below (for tests and benchmarks).
    qsizetype copied_pixels() const { return copied_pixels_; }
    // `cause`: the item whose change this is; without one, everything under the area is repainted.
    void mark_dirty(const QRectF& scene_rect, CanvasNodeItem* cause = nullptr);
    void mark_all_dirty() { all_dirty_ = true; }

    // An item that turns or scales draws through a smooth transform; once it rests it is drawn
    // again, sharp at whole pixels.
    void note_turning(CanvasItem* item);

    // Ranks the drawable nodes of a subtree by tree order among the items sharing a parent item.
    static void sync_order(Node* subtree);

private:
    void attach_tree();
    struct Order {
        int count = 0;
        int split = 0;  // places from here on are painted live
        uint64_t hash = 0;
        bool foreign = false;  // the scene holds items that are not nodes' items
    };
    Order place_items(uint64_t now);
    struct Stain {
        QPolygonF quad;  // what a live item painted over the layer's pixels, in scene pixels
        QRectF bounds;
    };
    void paint_places(QPainter& p, const QRegion& area, int from, int to,
                      std::vector<Stain>* painted = nullptr) const;
    struct Dirty {
        QRectF rect;
        bool below;  // whether the layer below the live items changed there too
    };
    QPointer<SceneTree> tree_;
    const SceneTree* key_ = nullptr;  // the tree this canvas is registered for, even once it is gone
    std::unique_ptr<QGraphicsScene> scene_;
    QColor background_{0x14, 0x11, 0x0f};
    int64_t order_version_ = -1;
    std::vector<Dirty> dirty_;
    std::vector<QGraphicsItem*> tops_;  // top-level items in paint order
    struct Cover {
        int paint_index;
        QPolygonF quad;  // convex, in scene pixels
        QRectF bounds;
    };
    std::vector<Cover> covers_;
    qsizetype copied_pixels_ = 0;  // where items paint opaquely, found while placing them
    // Where the frame may differ from the layer below: outside every stain it holds the layer's
    // pixels already, so a live item leaving a place needs only its own footprint copied back.
    std::vector<Stain> stains_;
    void copy_below(QImage& frame, const QRect& px, bool whole);
    std::vector<const Cover*> near_covers_;  // scratch of copy_below, kept to spare allocations
    std::vector<const Stain*> near_stains_;
    QImage below_;          // the items placed before below_split_, painted
    int below_split_ = -1;  // -1: no layer yet
    uint64_t below_order_ = 0;
    int raise_wait_ = 0;
    uint64_t render_no_ = 1;
    std::vector<QPointer<CanvasItem>> turning_;
    bool all_dirty_ = true;
    bool smooth_turning_ = true;
};

}  // namespace engine
