#pragma once
#include <QCursor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace engine {

// The three custom pointer pictures: the default one on the arrow shape, the "selected" one on the
// cross shape (and on the arrow while a click is held), the attack one on the pointing hand with
// its hot spot at (25, 25); the gauntlets point with their fingertip. Pictures are scaled to the window
// (window scale / 1.5, so a window at 1.5 shows them at file size) and no side exceeds 256 pixels. Images
// come in as QImages, so the engine does not care where the art lives.
class MouseCursors {
public:
    static constexpr double SCALE_DIVISOR = 1.5;
    static constexpr int MAX_PX = 256;
    static constexpr QPoint ATTACK_HOT_SPOT{25, 25};
    // At the gauntlets' file size; scaled with the picture.
    static constexpr QPoint GAUNTLET_HOT_SPOT{8, 8};

    void set_images(const QImage& default_image, const QImage& selected_image, const QImage& attack_image);
    // Rebuilds the cursors for the window's scale on each axis and applies the current one again.
    void update_for_scale(const QPointF& window_scale);

    // Each axis takes the smaller of its factor and max_px / the image's larger side.
    static QImage scale_image(const QImage& image, const QPointF& factor, int max_px);

    // The cursor for a shape: a custom one for arrow, cross and pointing hand, Qt's for the rest.
    QCursor cursor(Qt::CursorShape shape) const;
    QImage image(Qt::CursorShape shape) const;
    // Where the cursor of a shape points, in its scaled picture.
    QPoint hot_spot(Qt::CursorShape shape) const;

    // While a click is held the arrow shows the selected picture.
    void set_arrow_selected(bool selected);
    bool is_arrow_selected() const { return arrow_selected_; }

    void set_mouse_visible(bool visible);
    bool is_mouse_visible() const { return visible_; }

    // Installs the cursor of `shape` on the widget (a blank one while the mouse is hidden).
    void attach(QWidget* widget);
    void set_shape(Qt::CursorShape shape);
    Qt::CursorShape get_shape() const { return shape_; }

private:
    void apply();

    QImage source_[3];
    QImage scaled_[3];
    QPointF scale_{1.0, 1.0};
    bool arrow_selected_ = false;
    bool visible_ = true;
    Qt::CursorShape shape_ = Qt::ArrowCursor;
    QPointer<QWidget> widget_;
};

}  // namespace engine
