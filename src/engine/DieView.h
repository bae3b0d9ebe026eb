#pragma once
#include <QQuaternion>
#include <memory>

#include "engine/CanvasItem.h"
#include "engine/DieRenderer.h"

namespace engine {

class Picture;

// A die on the canvas, drawn by the software 3D renderer. Tweens turn it through `pose`
// (quaternions slerp); while it turns it is drawn live, at rest from a cached picture.
class DieView : public Control {
    Q_OBJECT
    Q_PROPERTY(QQuaternion pose READ get_pose WRITE set_pose)
    Q_PROPERTY(int kind READ get_kind_int WRITE set_kind_int)

public:
    explicit DieView(DieKind kind = DieKind::D6);
    DieKind get_kind() const { return renderer_->kind(); }
    void set_kind(DieKind k);
    QQuaternion get_pose() const { return pose_; }
    void set_pose(const QQuaternion& q);
    // Turns straight to the pose that shows a face.
    void show_face(int face);
    int get_face_on_top() const { return renderer_->face_on_top(pose_); }
    const DieRenderer& renderer() const { return *renderer_; }

    void draw(QPainter& painter) override;

private:
    int get_kind_int() const { return renderer_->kind() == DieKind::D6 ? 6 : 10; }
    void set_kind_int(int k) { set_kind(k == 10 ? DieKind::D10 : DieKind::D6); }

    std::unique_ptr<DieRenderer> renderer_;
    QQuaternion pose_;
    uint64_t posed_frame_ = 0;
    std::shared_ptr<Picture> still_;
};

}  // namespace engine
