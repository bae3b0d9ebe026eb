#pragma once
#include <QString>
#include <memory>

#include "engine/CanvasItem.h"

namespace engine {
class Picture;
}

namespace heroes {

// A monster card's picture drawn through its flip: `time` 0.5 shows the back (`reverse`), 1.0 the
// face, turning edge-on between. Each card owns its own, so cards turn apart.
class MonsterImage : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QString reverse READ get_reverse WRITE set_reverse)
    Q_PROPERTY(double time READ get_time WRITE set_time)

public:
    MonsterImage();
    QString get_reverse() const { return reverse_; }
    void set_reverse(const QString& path);
    double get_time() const { return time_; }
    void set_time(double t);
    void set_face_picture(std::shared_ptr<engine::Picture> p);
    const std::shared_ptr<engine::Picture>& face_picture() const { return face_; }
    // Whether the back shows now (the turn has not passed edge-on).
    bool shows_back() const { return time_ < 0.75; }

    QRectF draw_bounds() const override;
    void draw(QPainter& painter) override;

private:
    QString reverse_;
    double time_ = 1.0;
    std::shared_ptr<engine::Picture> back_, face_;
};

}  // namespace heroes
