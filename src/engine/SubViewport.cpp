/*
 * Draws the child items, which live in a private scene, into an image and then shows that image as
 * this control's own content. Each process step decides by the mode whether to call render_now(),
 * which replaces the image, drops the cached picture and asks for a redraw. The picture is built
 * again by get_picture() when draw() or another caller next needs it.
 */
#include "engine/SubViewport.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Picture.h"

namespace engine {
namespace {
// Stops at each canvas item, leaving what is below it to detach_subtree(), and searches on through
// other nodes, which may have canvas items further down.
void detach_below(Node* n) {
    for (Node* c : n->get_children()) {
        if (auto* ci = qobject_cast<CanvasItem*>(c))
            ci->detach_subtree();
        else
            detach_below(c);
    }
}
}  // namespace

SubViewport::SubViewport() : scene_(std::make_unique<QGraphicsScene>()) {
    // Without an index the scene has no search tree to keep up to date as items move.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    set_process(true);
}

SubViewport::~SubViewport() {
    // The children's items live in our scene; they must leave it before it goes.
    detach_below(this);
}

bool SubViewport::host_children(QGraphicsScene*& scene, QGraphicsItem*& parent) const {
    scene = scene_.get();
    // A null parent makes the children top-level items of the scene.
    parent = nullptr;
    return true;
}

void SubViewport::set_show_picture(bool b) {
    show_ = b;
    queue_redraw();
}

void SubViewport::_process(double) {
    if (mode_ == UpdateMode::Disabled) return;
    if (mode_ == UpdateMode::WhenVisible) {
        if (!is_visible_in_tree() || !Canvas::of(get_tree())) return;
        // Drawn anew each frame: at the size it is shown (on the screen's pixel ratio), no larger.
        const QTransform t = get_global_transform();
        // Wholly off the canvas (a hero waiting in its deck) it is not seen either.
        const QRectF shown_at = t.mapRect(QRectF(QPointF(), get_size()));
        if (!shown_at.intersects(QRectF(0, 0, Canvas::WIDTH, Canvas::HEIGHT))) return;
        const double shown = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
        // Shown at half size on a screen of pixel ratio 2, the scale is 0.5 * 2 = 1.0; anything
        // larger is capped there.
        render_now(std::clamp(shown * qApp->devicePixelRatio(), MIN_LIVE_SCALE, 1.0));
        return;
    }
    render_now();
    if (mode_ == UpdateMode::Once) mode_ = UpdateMode::Disabled;
}

void SubViewport::render_now(double scale) {
    const QSizeF size = get_size();
    // Written as a negation so that a NaN scale is refused too.
    if (size.isEmpty() || !(scale > 0)) return;
    sync_lazy_items();
    Canvas::sync_order(this);
    QImage img((size * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(transparent_ ? QColor(Qt::transparent) : background_);
    {
        QPainter p(&img);
        scene_->render(&p, QRectF(QPointF(), QSizeF(img.size())), QRectF(QPointF(), size),
                       Qt::IgnoreAspectRatio);
    }
    image_ = img;
    picture_.reset();
    ++renders_;
    queue_redraw();
    emit rendered();
}

std::shared_ptr<Picture> SubViewport::get_picture() const {
    if (!picture_ && !image_.isNull()) {
        QImage img = image_;
        // An image 200 pixels wide for a control 100 units wide gets ratio 2, so the picture keeps
        // the control's size. The max() avoids dividing by zero.
        img.setDevicePixelRatio(image_.width() / std::max(1.0, get_size().width()));
        picture_ = Picture::from_image(img, get_name() + QStringLiteral(" (rendered)"));
    }
    return picture_;
}

void SubViewport::draw(QPainter& painter) {
    if (!show_ || image_.isNull()) return;
    if (auto pic = get_picture()) draw_picture(painter, *pic, QRectF(QPointF(), get_size()));
}

}  // namespace engine
