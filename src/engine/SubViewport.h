#pragma once
#include <QColor>
#include <QImage>
#include <memory>

#include "engine/CanvasItem.h"

class QGraphicsScene;

namespace engine {

class Picture;

// Renders its subtree off screen into a picture: once (then it costs nothing more), every frame,
// every frame only while it is shown on a canvas (a moving picture that nobody sees costs nothing),
// or only on request. Its children's items live in its own scene, so this works with or without a
// canvas; on a canvas it shows its picture in its rectangle unless show_picture is off.
class SubViewport : public Control {
    Q_OBJECT
    Q_PROPERTY(int update_mode READ get_update_mode_int WRITE set_update_mode_int)
    Q_PROPERTY(bool transparent_bg READ is_transparent_bg WRITE set_transparent_bg)
    Q_PROPERTY(bool show_picture READ is_showing_picture WRITE set_show_picture)

public:
    enum class UpdateMode { Disabled, Once, Always, WhenVisible };
    SubViewport();
    ~SubViewport() override;

    UpdateMode get_update_mode() const { return mode_; }
    void set_update_mode(UpdateMode m) { mode_ = m; }
    bool is_transparent_bg() const { return transparent_; }
    void set_transparent_bg(bool b) { transparent_ = b; }
    QColor get_background() const { return background_; }
    void set_background(const QColor& c) { background_ = c; }
    bool is_showing_picture() const { return show_; }
    void set_show_picture(bool b);
    // Renders now, at `scale` pixels per unit.
    void render_now(double scale = 1.0);
    // The last rendered picture (empty before the first render).
    const QImage& get_image() const { return image_; }
    // A still picture of the last render, for sprites.
    std::shared_ptr<Picture> get_picture() const;
    int get_render_count() const { return renders_; }

    bool host_children(QGraphicsScene*& scene, QGraphicsItem*& parent) const override;
    void draw(QPainter& painter) override;

signals:
    void rendered();

protected:
    void _process(double delta) override;

private:
    int get_update_mode_int() const { return int(mode_); }
    void set_update_mode_int(int m) { mode_ = UpdateMode(std::clamp(m, 0, 3)); }

    std::unique_ptr<QGraphicsScene> scene_;
    UpdateMode mode_ = UpdateMode::Once;
    bool transparent_ = true;
    bool show_ = true;
    QColor background_{0x14, 0x11, 0x0f};
    QImage image_;
    mutable std::shared_ptr<Picture> picture_;
    int renders_ = 0;
};

}  // namespace engine
