#pragma once
#include <QPointer>

#include "engine/CanvasItem.h"

namespace engine {

class PathLine;

// Moves along the curve of its parent PathLine: by distance (offset) or by fraction (unit_offset),
// turning with the curve when `rotate` is set. Tweens drive the offsets.
class PathFollower : public CanvasItem {
    Q_OBJECT
    Q_PROPERTY(double offset READ get_offset WRITE set_offset)
    Q_PROPERTY(double unit_offset READ get_unit_offset WRITE set_unit_offset)
    Q_PROPERTY(bool rotate READ is_rotating WRITE set_rotate)
    Q_PROPERTY(bool loop READ is_looping WRITE set_loop)

public:
    double get_offset() const { return offset_; }
    void set_offset(double d);
    double get_unit_offset() const;
    void set_unit_offset(double u);
    bool is_rotating() const { return rotate_; }
    void set_rotate(bool r);
    bool is_looping() const { return loop_; }
    void set_loop(bool l);

protected:
    void notification(Notification what) override;

private:
    void follow();
    PathLine* line() const;
    double offset_ = 0.0;
    bool rotate_ = true;
    bool loop_ = false;
    QPointer<PathLine> hooked_;
};

}  // namespace engine
