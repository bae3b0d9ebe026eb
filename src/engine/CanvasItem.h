#pragma once
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include "engine/InputEvent.h"
#include "engine/Node.h"

namespace engine {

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

public:
    CanvasItem() = default;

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
    void set_light_mask(int m) { light_mask_ = m; }

    QTransform get_transform() const;
    QTransform get_global_transform() const;
    QPointF get_global_position() const;
    void set_global_position(const QPointF& p);
    QPointF to_local(const QPointF& global) const;
    QPointF to_global(const QPointF& local) const;

    static CanvasItem* parent_item_of(const Node* n);

signals:
    void visibility_changed();
    void item_rect_changed();

protected:
    // Called when something the picture depends on changed (geometry, visibility, colour, z).
    virtual void canvas_changed() {}

private:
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

    QSizeF get_size() const { return size_; }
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
