#pragma once
#include <memory>

#include "core/Tipbox.h"
#include "engine/Task.h"

namespace engine {
class Light2D;
class Picture;
class SubViewport;
}  // namespace engine

namespace core {

// The accept icon: a small lit scene rendered once off screen ("Viewport", lit by its "Light2D"),
// kept as a still picture, the off-screen scene then freed, so the icon costs no more rendering.
// It shows its tooltip as a parchment, as a tip box does.
class Accept : public Tipbox {
    Q_OBJECT

public:
    static constexpr double SIZE = 96;
    // Pixels per unit of the still picture: sharp on a hi-dpi window too.
    static constexpr double RENDER_SCALE = 2.0;

    Accept();
    // The still picture, once rendered (null before).
    std::shared_ptr<engine::Picture> picture() const { return picture_; }
    engine::SubViewport* viewport() const { return viewport_; }

    QRectF draw_bounds() const override;
    void draw(QPainter& painter) override;

protected:
    void _enter_tree() override;

private:
    engine::Task<> render_once();

    engine::SubViewport* viewport_ = nullptr;
    engine::Light2D* light_ = nullptr;
    std::shared_ptr<engine::Picture> picture_;
    bool started_ = false;
};

}  // namespace core
