#pragma once
#include <QColor>
#include <memory>
#include <vector>

#include "engine/CanvasItem.h"

class QGraphicsScene;

namespace engine {

class Picture;

// An additive radial light. It paints nothing itself: the items below it whose light_mask shares
// a bit with its range_item_cull_mask get its picture (times colour and energy) added to theirs.
class Light2D : public CanvasItem {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ is_enabled WRITE set_enabled)
    Q_PROPERTY(double energy READ get_energy WRITE set_energy)
    Q_PROPERTY(QColor color READ get_color WRITE set_color)
    Q_PROPERTY(double texture_scale READ get_texture_scale WRITE set_texture_scale)
    Q_PROPERTY(int range_item_cull_mask READ get_range_item_cull_mask WRITE set_range_item_cull_mask)

public:
    Light2D();
    ~Light2D() override;

    bool is_enabled() const { return enabled_; }
    void set_enabled(bool b);
    double get_energy() const { return energy_; }
    void set_energy(double e);
    QColor get_color() const { return color_; }
    void set_color(const QColor& c);
    double get_texture_scale() const { return texture_scale_; }
    void set_texture_scale(double s);
    int get_range_item_cull_mask() const { return cull_mask_; }
    void set_range_item_cull_mask(int m);
    // The light's shape; a soft round glow when none is set.
    void set_texture(std::shared_ptr<Picture> texture);
    const std::shared_ptr<Picture>& get_texture() const { return texture_; }

    QRectF draw_bounds() const override;
    bool changes_others() const override { return true; }
    // Whether this light reaches an item (mask, switched on, visible, and overlapping it).
    bool reaches(const CanvasItem* item, const QRectF& item_global_bounds) const;
    // Paints the light's shape into a painter whose transform maps canvas coordinates.
    void paint_shape(QPainter& painter) const;
    // Whether it still has its own round glow, whose strength lookup() gives without painting.
    bool is_round() const { return round_; }
    // The round glow's strength (0..255) at squared distance `u` from the centre, in units of the
    // squared radius (0..1).
    static int lookup(double u);
    double get_radius() const { return draw_bounds().width() / 2.0; }
    // Changes whenever anything that changes what it adds changes.
    uint64_t signature() const;
    // The lights whose items live in a scene.
    static std::vector<Light2D*> lights_in(const QGraphicsScene* scene);

private:
    void changed();
    bool enabled_ = true;
    double energy_ = 1.0;
    QColor color_ = Qt::white;
    double texture_scale_ = 1.0;
    int cull_mask_ = 1;
    std::shared_ptr<Picture> texture_;
    bool round_ = true;
};

}  // namespace engine
