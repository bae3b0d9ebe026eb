/*
 * Declares a canvas item that shows one shared picture, with its placement and mirroring exposed
 * as Qt properties. The setters update private state, get_rect() derives the rectangle from it on
 * demand, and both draw_bounds() and draw() use that result, so the reported bounds and the drawn
 * area can't drift apart.
 */
#pragma once
#include <memory>

#include "engine/CanvasItem.h"

namespace engine {

class Picture;

// A picture (SVG or raster art) with an optional region of it, mirrored and centred on request.
class Sprite : public CanvasItem {
    Q_OBJECT
    Q_PROPERTY(QString texture_path READ get_texture_path WRITE set_texture_path)
    Q_PROPERTY(bool centered READ is_centered WRITE set_centered)
    Q_PROPERTY(QPointF offset READ get_offset WRITE set_offset)
    Q_PROPERTY(bool flip_h READ is_flipped_h WRITE set_flip_h)
    Q_PROPERTY(bool flip_v READ is_flipped_v WRITE set_flip_v)
    Q_PROPERTY(bool region_enabled READ is_region_enabled WRITE set_region_enabled)
    Q_PROPERTY(QRectF region_rect READ get_region_rect WRITE set_region_rect)

public:
    Sprite() = default;
    // The member defaults are in place before this body runs, so set_texture() already sees a
    // centred sprite without a region.
    explicit Sprite(std::shared_ptr<Picture> texture) { set_texture(std::move(texture)); }

    void set_texture(std::shared_ptr<Picture> texture);
    const std::shared_ptr<Picture>& get_texture() const { return texture_; }
    QString get_texture_path() const;
    // An empty path removes the texture.
    void set_texture_path(const QString& path);
    bool is_centered() const { return centered_; }
    void set_centered(bool b);
    QPointF get_offset() const { return offset_; }
    void set_offset(const QPointF& o);
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool b);
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool b);
    bool is_region_enabled() const { return region_enabled_; }
    void set_region_enabled(bool b);
    QRectF get_region_rect() const { return region_; }
    void set_region_rect(const QRectF& r);

    // The drawn rectangle in local coordinates.
    QRectF get_rect() const;
    // Any new state that get_rect() reads needs a setter that calls changing() first and changed()
    // afterwards.
    QRectF draw_bounds() const override { return get_rect(); }
    void draw(QPainter& painter) override;

private:
    // Must run before the assignment, while get_rect() still gives the old rectangle.
    void changing() { bounds_changing(); }
    void changed();
    // May be null, in which case the rectangle is empty and nothing is drawn.
    std::shared_ptr<Picture> texture_;
    bool centered_ = true;
    QPointF offset_;
    bool flip_h_ = false, flip_v_ = false;
    bool region_enabled_ = false;
    // Kept while the region is disabled, so switching it back on restores the same cut.
    QRectF region_;
};

}  // namespace engine
