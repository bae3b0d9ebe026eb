#pragma once
#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <memory>
#include <vector>

#include "engine/InputEvent.h"
#include "engine/Node.h"

class QGraphicsItem;
class QGraphicsScene;
class QPainter;

namespace engine {

class Canvas;
class CanvasNodeItem;
class Material;
class Picture;

// A node with a place on the canvas: position, rotation, scale, z index, visibility and colour
// modulation, all inherited down the tree (through plain nodes too). The drawing layer gives each
// kind its picture; this class only keeps the geometry that drawing, hit testing and areas share.
class CanvasItem : public Node {
    Q_OBJECT
    Q_PROPERTY(QPointF position READ get_position WRITE set_position)
    Q_PROPERTY(double rotation_degrees READ get_rotation_degrees WRITE set_rotation_degrees)
    Q_PROPERTY(QPointF scale READ get_scale WRITE set_scale)
    Q_PROPERTY(QPointF pivot_offset READ get_pivot_offset WRITE set_pivot_offset)
    Q_PROPERTY(int z_index READ get_z_index WRITE set_z_index)
    Q_PROPERTY(bool z_as_relative READ is_z_relative WRITE set_z_as_relative)
    Q_PROPERTY(bool visible READ is_visible WRITE set_visible)
    Q_PROPERTY(QColor modulate READ get_modulate WRITE set_modulate)
    Q_PROPERTY(QColor self_modulate READ get_self_modulate WRITE set_self_modulate)
    Q_PROPERTY(int light_mask READ get_light_mask WRITE set_light_mask)
    Q_PROPERTY(QPointF global_position READ get_global_position WRITE set_global_position)
    Q_PROPERTY(bool use_parent_material READ get_use_parent_material WRITE set_use_parent_material)

public:
    CanvasItem();
    ~CanvasItem() override;

    QPointF get_position() const { return position_; }
    void set_position(const QPointF& p);
    double get_rotation_degrees() const { return rotation_; }
    void set_rotation_degrees(double deg);
    QPointF get_scale() const { return scale_; }
    void set_scale(const QPointF& s);
    // The point rotation and scale turn about, in local coordinates.
    QPointF get_pivot_offset() const { return pivot_; }
    void set_pivot_offset(const QPointF& p);
    int get_z_index() const { return z_index_; }
    void set_z_index(int z);
    bool is_z_relative() const { return z_relative_; }
    void set_z_as_relative(bool b);
    // Stacking value: z index plus the parents' when relative.
    int get_global_z() const;

    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    bool is_visible_in_tree() const;

    QColor get_modulate() const { return modulate_; }
    void set_modulate(const QColor& c);
    QColor get_self_modulate() const { return self_modulate_; }
    void set_self_modulate(const QColor& c);
    // Product of the modulates of this item and its ancestors, times self_modulate.
    QColor get_global_modulate() const;
    int get_light_mask() const { return light_mask_; }
    void set_light_mask(int m);

    QTransform get_transform() const;
    QTransform get_global_transform() const;
    QPointF get_global_position() const;
    void set_global_position(const QPointF& p);
    QPointF to_local(const QPointF& global) const;
    QPointF to_global(const QPointF& local) const;

    static CanvasItem* parent_item_of(const Node* n);

    // Drawing. Only a tree bound to a Canvas (or a subtree under a SubViewport) has graphics
    // items; without one every call below is a cheap no-op.
    QGraphicsItem* graphics_item() const;
    bool has_graphics() const { return item_ != nullptr; }
    // Asks for this item's picture to be painted again.
    void queue_redraw();
    // The named effect this item's pictures draw through; shared between items that share it.
    void set_material(std::shared_ptr<Material> m);
    const std::shared_ptr<Material>& get_material() const { return material_; }
    bool get_use_parent_material() const { return use_parent_material_; }
    void set_use_parent_material(bool b);
    // The material this item draws with: its own, or its parent's when it uses that.
    Material* get_effective_material() const;
    // Whether rotation or scale of this item or an ancestor changed in the last frames: such
    // items draw their cached picture through a smooth transform instead of at whole pixels.
    bool is_turning() const;

    // What this item paints, in local coordinates (an empty rectangle: nothing).
    virtual QRectF draw_bounds() const { return {}; }
    // Paints in local coordinates; the painter carries the item's transform and opacity.
    virtual void draw(QPainter& painter) {}
    // Draws the `source` part (logical units, empty: all) of a picture into `dest`, through the
    // picture cache, the material, the colour modulation and the lights that reach this item.
    void draw_picture(QPainter& painter, const Picture& picture, const QRectF& dest, QRectF source = {},
                      bool flip_h = false, bool flip_v = false);
    // Extra transform between this item and its children (a scroll offset).
    virtual QTransform child_transform() const { return {}; }
    // Whether children are clipped to draw_bounds().
    virtual bool clips_children() const { return false; }
    // Whether a change of this item changes how other items look (a light), so that whatever lies
    // under its area must be painted again too.
    virtual bool changes_others() const { return false; }
    // Where the graphics items of this item's children go.
    virtual bool host_children(QGraphicsScene*& scene, QGraphicsItem*& parent) const;
    // The QGraphicsItem for this node; kinds with their own item type override it.
    virtual CanvasNodeItem* make_item();

    // Engine bookkeeping: binds and unbinds the subtree's graphics items.
    void attach_subtree();
    void detach_subtree();
    void rank_for_canvas(int rank);
    // Brings the graphics items of the items below this host up to date (before a render).
    void sync_lazy_items() {
        if (!lazy_items_.empty()) flush_lazy_items();
    }

signals:
    void visibility_changed();
    void item_rect_changed();

protected:
    // Called when something the picture depends on changed (geometry, visibility, colour, z).
    // Overrides call the base, which brings the graphics item up to date.
    virtual void canvas_changed();
    // Called before draw_bounds() changes.
    void bounds_changing();
    void notification(Notification what) override;
    // Marks the area this item covers on its canvas as needing a repaint.
    void mark_dirty();
    // The transform between this item and its children changed (a scroll).
    void child_transform_changed();
    // Redraws this item and every item below it (inherited colour or material changed).
    void redraw_subtree();
    Canvas* canvas() const;

private:
    friend class Canvas;
    friend class CanvasNodeItem;
    void attach_item();
    void detach_item();
    void sync_item();
    QTransform item_transform() const;
    void apply_item_state(const QTransform& t);
    // Notes a turn when the linear part of the item's transform changed (for smooth drawing).
    void note_linear(const QTransform& t);
    void wait_for_host();
    // In a host: brings the graphics items of the items waiting up to date.
    void flush_lazy_items();
    void drop_lazy();
    void paint_item(QPainter* painter);
    void note_opaque_cover(const QPainter& painter, const QRect& opaque, const QRectF& src_px,
                           const QRectF& dest, double kx, double dpr);
    // The part of the scene this item's last paint covered opaquely, as it stands now (empty: none).
    QPolygonF opaque_cover_in_scene() const;
    struct DrawCache;

    CanvasNodeItem* item_ = nullptr;
    // Items below a node that keeps its children in a scene of its own (a sub-viewport) are read
    // only when it renders: their graphics items wait for that instead of following every change
    // (headless, figures move thousands of items a second that are never drawn). The host holds
    // the items waiting; lazy_slot_ is an item's place among them (-1: up to date).
    CanvasItem* lazy_host_ = nullptr;
    int lazy_slot_ = -1;
    std::vector<CanvasItem*> lazy_items_;
    std::shared_ptr<Material> material_;
    bool use_parent_material_ = false;
    uint64_t turned_frame_ = 0;
    int rank_ = 0;  // place among the items that share the parent item, in tree order
    QTransform last_linear_;
    QColor last_tint_ = Qt::white;
    // Where the last paint covered everything under it (local coordinates; empty: nowhere known),
    // so the canvas need not first restore what lies beneath there.
    QRectF opaque_cover_;
    bool turned_ever_ = false;
    std::unique_ptr<DrawCache> cache_;
    QPointF position_;
    double rotation_ = 0.0;
    QPointF scale_{1.0, 1.0};
    QPointF pivot_;
    int z_index_ = 0;
    bool z_relative_ = true;
    bool visible_ = true;
    QColor modulate_ = Qt::white;
    QColor self_modulate_ = Qt::white;
    int light_mask_ = 1;
};

// A rectangular canvas item: buttons, panels, labels. Hit tests use its rectangle.
class Control : public CanvasItem {
    Q_OBJECT
    Q_PROPERTY(QSizeF size READ get_size WRITE set_size)
    Q_PROPERTY(int mouse_filter READ get_mouse_filter_int WRITE set_mouse_filter_int)

public:
    enum class MouseFilter { Stop, Pass, Ignore };

    Control();
    ~Control() override;
    QSizeF get_size() const { return size_; }
    QRectF draw_bounds() const override { return QRectF(QPointF(), size_); }
    void set_size(const QSizeF& s);
    QRectF get_rect() const { return QRectF(get_position(), size_); }
    // The bounding rectangle of the control on the canvas.
    QRectF get_global_rect() const;
    // Whether a canvas point lies inside the (possibly turned) rectangle.
    bool has_global_point(const QPointF& p) const;
    MouseFilter get_mouse_filter() const { return filter_; }
    void set_mouse_filter(MouseFilter f) { filter_ = f; }

    // Pointer input from the input dispatcher: the front-most control under the pointer gets it,
    // and the control that took a press keeps getting the pointer's events until the release.
    // MouseFilter::Stop marks the event handled after this; Pass hands it on to the parent control
    // unless it was marked handled here. The gui_input signal carries the same event.
    virtual void _gui_input(InputEvent& /*event*/) {}
    // The pointer came over the control or left it (not while another control holds a press).
    virtual void _mouse_entered() {}
    virtual void _mouse_exited() {}

signals:
    void gui_input(engine::InputEvent* event);
    void mouse_entered();
    void mouse_exited();

private:
    int get_mouse_filter_int() const { return int(filter_); }
    void set_mouse_filter_int(int f) { filter_ = MouseFilter(std::clamp(f, 0, 2)); }

    QSizeF size_;
    MouseFilter filter_ = MouseFilter::Stop;
};

}  // namespace engine
