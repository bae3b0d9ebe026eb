/*
 * Draws a die live or from a cached picture, depending on how recently its pose changed. Setting a
 * new pose records the frame number and drops the picture; draw() compares that number with the
 * current frame, and at rest builds the picture once and reuses it until the pose or kind changes.
 */
#include "engine/DieView.h"

#include <QPainter>

#include "engine/Picture.h"
#include "engine/SceneTree.h"

namespace engine {

DieView::DieView(DieKind kind) : renderer_(std::make_unique<DieRenderer>(kind)) {
    pose_ = renderer_->pose_for_face(1);
    set_size(QSizeF(160, 160));
}

void DieView::set_kind(DieKind k) {
    if (k == renderer_->kind()) return;
    renderer_ = std::make_unique<DieRenderer>(k);
    still_.reset();
    queue_redraw();
}

void DieView::set_pose(const QQuaternion& q) {
    if (q == pose_) return;
    pose_ = q.normalized();
    posed_frame_ = get_tree() ? get_tree()->frame_count() : 0;
    still_.reset();
    queue_redraw();
}

void DieView::show_face(int face) {
    set_pose(renderer_->pose_for_face(face));
}

void DieView::draw(QPainter& painter) {
    const QRectF r(QPointF(), get_size());
    if (r.isEmpty()) return;
    // A pose set in frame 40 is drawn live in frames 40 and 41 and from the picture from 42 on.
    // Zero means no recorded turn.
    const bool turning = get_tree() && get_tree()->frame_count() - posed_frame_ <= 1 && posed_frame_ != 0;
    if (turning) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        renderer_->render(painter, r, pose_);
        painter.restore();
        return;
    }
    if (!still_) {
        const DieRenderer* renderer = renderer_.get();
        const QQuaternion pose = pose_;
        still_ = Picture::from_painter(
            r.size(),
            [renderer, pose, r](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing, true);
                renderer->render(p, r, pose);
            },
            QStringLiteral("die"));
    }
    draw_picture(painter, *still_, r);
}

}  // namespace engine
