#pragma once
#include <QMetaObject>
#include <QPointer>
#include <QPolygonF>
#include <QRectF>
#include <cstdint>
#include <vector>

#include "engine/CanvasItem.h"

namespace engine {

class SceneTree;

// A region of the canvas that takes part in drops and hit tests: a rectangle or a polygon in local
// coordinates, a 32-bit collision layer (what kind of target it is) and a mask (what kinds it
// looks for). Visibility does not matter: a target that must not take drops clears its layer.
//
// While `monitoring`, the area checks every frame which areas under its mask it overlaps and
// reports changes on both sides: area_entered/area_exited on itself (with the other area) and on
// the other area (with this one), unless the other monitors too and so reports for itself.
class Area : public CanvasItem {
    Q_OBJECT
    Q_PROPERTY(uint collision_layer READ get_collision_layer WRITE set_collision_layer)
    Q_PROPERTY(uint collision_mask READ get_collision_mask WRITE set_collision_mask)
    Q_PROPERTY(bool monitoring READ is_monitoring WRITE set_monitoring)
    Q_PROPERTY(bool input_pickable READ is_input_pickable WRITE set_input_pickable)
    Q_PROPERTY(QRectF rect READ get_rect WRITE set_rect)

public:
    enum class Shape { None, Rect, Polygon };

    Area();
    ~Area() override;

    Shape get_shape() const { return shape_; }
    void set_rect(const QRectF& r);
    QRectF get_rect() const { return rect_; }
    void set_polygon(const QPolygonF& p);
    QPolygonF get_polygon() const { return polygon_; }

    uint32_t get_collision_layer() const { return layer_; }
    void set_collision_layer(uint32_t l) { layer_ = l; }
    uint32_t get_collision_mask() const { return mask_; }
    void set_collision_mask(uint32_t m) { mask_ = m; }
    bool get_collision_layer_bit(int bit) const { return bit >= 0 && bit < 32 && (layer_ >> bit) & 1u; }
    void set_collision_layer_bit(int bit, bool on);
    bool get_collision_mask_bit(int bit) const { return bit >= 0 && bit < 32 && (mask_ >> bit) & 1u; }
    void set_collision_mask_bit(int bit, bool on);

    bool is_monitoring() const { return monitoring_; }
    void set_monitoring(bool on);
    // Pickable areas take part in the input dispatcher's hit test like controls do.
    bool is_input_pickable() const { return pickable_; }
    void set_input_pickable(bool on) { pickable_ = on; }

    // The shape on the canvas, and its bounding box.
    QPolygonF get_global_polygon() const;
    QRectF get_global_bounds() const;
    bool has_global_point(const QPointF& p) const;
    bool overlaps(const Area& other) const;

    // Areas of this tree whose layer meets `mask` and whose shape overlaps this one, in tree order.
    std::vector<Area*> get_overlapping_areas(uint32_t mask) const;
    std::vector<Area*> get_overlapping_areas() const { return get_overlapping_areas(mask_); }
    // What monitoring last saw (empty when not monitoring).
    std::vector<Area*> get_monitored_areas() const;
    // Recomputes the monitored set now and reports the changes (monitoring does this every frame).
    void update_overlaps();

    // Areas of the tree whose layer meets `mask` and whose shape holds the point, front-most first.
    static std::vector<Area*> get_areas_at_point(const SceneTree* tree, const QPointF& p, uint32_t mask);
    static const std::vector<Area*>& get_areas_in_tree(const SceneTree* tree);

signals:
    void area_entered(engine::Area* area);
    void area_exited(engine::Area* area);
    // A pickable area under the pointer got an event (the dispatcher's gui pass).
    void input_event(engine::InputEvent* event);

private:
    void entered();
    void exiting();
    void report_exit_all();

    Shape shape_ = Shape::None;
    QRectF rect_;
    QPolygonF polygon_;
    uint32_t layer_ = 1;
    uint32_t mask_ = 1;
    bool monitoring_ = false;
    bool pickable_ = false;
    SceneTree* registered_ = nullptr;
    std::vector<QPointer<Area>> monitored_;
    QMetaObject::Connection frame_hook_;
};

}  // namespace engine
