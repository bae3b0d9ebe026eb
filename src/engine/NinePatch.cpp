/*
 * Draws a panel by cutting a texture into a three by three grid and stretching the pieces between
 * the corners. The setters drop the composed picture and ask for a redraw; draw() composes it
 * again when it is missing or its size differs from the item's. With no texture nothing is drawn.
 */
#include "engine/NinePatch.h"

#include <QPainter>

#include "engine/Picture.h"

namespace engine {

void NinePatch::set_texture(std::shared_ptr<Picture> texture) {
    texture_ = std::move(texture);
    composed_.reset();
    queue_redraw();
}

QString NinePatch::get_texture_path() const {
    return texture_ ? texture_->name() : QString();
}

void NinePatch::set_texture_path(const QString& path) {
    set_texture(path.isEmpty() ? nullptr : Picture::load(path));
}

void NinePatch::set_patch_margins(const QMarginsF& m) {
    margins_ = m;
    composed_.reset();
    queue_redraw();
}

void NinePatch::set_draw_center(bool b) {
    draw_center_ = b;
    composed_.reset();
    queue_redraw();
}

void NinePatch::rebuild() {
    const QSizeF size = get_size();
    if (!texture_ || texture_->is_null() || size.isEmpty()) return;
    // The painter function holds its own copies of the texture and settings, so it does not depend
    // on this panel or on later changes to it.
    std::shared_ptr<Picture> tex = texture_;
    const QMarginsF m = margins_;
    const bool center = draw_center_;
    composed_ = Picture::from_painter(
        size,
        [tex, m, center, size](QPainter& p) {
            const QSizeF ts = tex->size();
            const double scale = std::max(1.0, std::sqrt(std::abs(p.transform().determinant())));
            const QImage& img = tex->image(scale);
            // The image can have another resolution than the texture's own size, so these factors
            // turn texture units into image pixels.
            const double kx = img.width() / ts.width(), ky = img.height() / ts.height();
            const double xs[] = {0, m.left(), ts.width() - m.right(), ts.width()};
            const double ys[] = {0, m.top(), ts.height() - m.bottom(), ts.height()};
            // Piece edges on whole device pixels: pieces that meet between pixels leave faint seams.
            const double dev = std::sqrt(std::abs(p.transform().determinant()));
            // At 1.5 device pixels per unit a margin of 15 is 22.5 pixels, which rounds to 23 and
            // becomes about 15.33 units.
            const auto snap = [dev](double v) { return dev > 0 ? std::round(v * dev) / dev : v; };
            const double xd[] = {0, snap(m.left()), snap(size.width() - m.right()), snap(size.width())};
            const double yd[] = {0, snap(m.top()), snap(size.height() - m.bottom()), snap(size.height())};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    if (r == 1 && c == 1 && !center) continue;
                    const QRectF d(QPointF(xd[c], yd[r]), QPointF(xd[c + 1], yd[r + 1]));
                    const QRectF s(QPointF(xs[c] * kx, ys[r] * ky), QPointF(xs[c + 1] * kx, ys[r + 1] * ky));
                    // Margins that overlap give a middle piece a negative size, and it is skipped:
                    // at width 20 with margins of 16 the edges are 0, 16, 4, 20.
                    if (!d.isEmpty() && !s.isEmpty()) p.drawImage(d, img, s);
                }
        },
        texture_->name() + QStringLiteral(" (panel)"));
}

void NinePatch::draw(QPainter& painter) {
    if (!composed_ || composed_->size() != get_size()) rebuild();
    if (composed_) draw_picture(painter, *composed_, QRectF(QPointF(), get_size()));
}

}  // namespace engine
