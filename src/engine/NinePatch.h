#pragma once
#include <QMarginsF>
#include <memory>

#include "engine/CanvasItem.h"

namespace engine {

class Picture;

// A panel stretched from a picture whose corners keep their size (margins in picture units). The
// stretched panel is composed once per size and cached like any picture.
class NinePatch : public Control {
    Q_OBJECT
    Q_PROPERTY(QString texture_path READ get_texture_path WRITE set_texture_path)
    Q_PROPERTY(bool draw_center READ is_draw_center WRITE set_draw_center)

public:
    void set_texture(std::shared_ptr<Picture> texture);
    const std::shared_ptr<Picture>& get_texture() const { return texture_; }
    QString get_texture_path() const;
    void set_texture_path(const QString& path);
    void set_patch_margins(const QMarginsF& m);
    QMarginsF get_patch_margins() const { return margins_; }
    bool is_draw_center() const { return draw_center_; }
    void set_draw_center(bool b);

    void draw(QPainter& painter) override;

private:
    void rebuild();
    std::shared_ptr<Picture> texture_;
    std::shared_ptr<Picture> composed_;
    QMarginsF margins_{16, 16, 16, 16};
    bool draw_center_ = true;
};

}  // namespace engine
