#include "engine/SubViewport.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>

#include "engine/Canvas.h"
#include "engine/Picture.h"

namespace engine {
namespace {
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
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    set_process(true);
}

SubViewport::~SubViewport() {
    // The children's items live in our scene; they must leave it before it goes.
    detach_below(this);
}

bool SubViewport::host_children(QGraphicsScene*& scene, QGraphicsItem*& parent) const {
    scene = scene_.get();
    parent = nullptr;
    return true;
}

void SubViewport::set_show_picture(bool b) {
    show_ = b;
    queue_redraw();
}

void SubViewport::_process(double) {
    if (mode_ == UpdateMode::Disabled) return;
    if (mode_ == UpdateMode::WhenVisible && (!is_visible_in_tree() || !Canvas::of(get_tree()))) return;
    render_now();
    if (mode_ == UpdateMode::Once) mode_ = UpdateMode::Disabled;
}

void SubViewport::render_now(double scale) {
    const QSizeF size = get_size();
    if (size.isEmpty() || !(scale > 0)) return;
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
