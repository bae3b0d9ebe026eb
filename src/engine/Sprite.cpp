/*
 * Places a texture, or a region of it, in local coordinates and keeps the canvas informed when
 * that rectangle may change. Setters that affect get_rect() wrap the assignment in changing() and
 * changed(); the flips only queue a redraw, because mirroring leaves the rectangle as it was.
 */
#include "engine/Sprite.h"

#include "engine/Picture.h"

namespace engine {

void Sprite::changed() {
    canvas_changed();
    queue_redraw();
}

// Compares pointers, not contents: a different Picture object counts as a change even if it looks
// the same.
void Sprite::set_texture(std::shared_ptr<Picture> texture) {
    if (texture == texture_) return;
    changing();
    texture_ = std::move(texture);
    changed();
}

QString Sprite::get_texture_path() const {
    return texture_ ? texture_->name() : QString();
}

void Sprite::set_texture_path(const QString& path) {
    set_texture(path.isEmpty() ? nullptr : Picture::load(path));
}

void Sprite::set_centered(bool b) {
    if (b == centered_) return;
    changing();
    centered_ = b;
    changed();
}

void Sprite::set_offset(const QPointF& o) {
    if (o == offset_) return;
    changing();
    offset_ = o;
    changed();
}

void Sprite::set_flip_h(bool b) {
    if (b == flip_h_) return;
    flip_h_ = b;
    queue_redraw();
}

void Sprite::set_flip_v(bool b) {
    if (b == flip_v_) return;
    flip_v_ = b;
    queue_redraw();
}

void Sprite::set_region_enabled(bool b) {
    if (b == region_enabled_) return;
    changing();
    region_enabled_ = b;
    changed();
}

void Sprite::set_region_rect(const QRectF& r) {
    if (r == region_) return;
    changing();
    region_ = r;
    changed();
}

QRectF Sprite::get_rect() const {
    if (!texture_ || texture_->is_null()) return {};
    // Only the region's size matters here; its position just selects the source pixels. An empty
    // region falls back to the full texture size.
    const QSizeF s = region_enabled_ && !region_.isEmpty() ? region_.size() : texture_->size();
    QPointF at = offset_;
    // A 64x32 texture with offset (10, 0) starts at (-22, -16).
    if (centered_) at -= QPointF(s.width() / 2, s.height() / 2);
    return QRectF(at, s);
}

void Sprite::draw(QPainter& painter) {
    if (!texture_) return;
    draw_picture(painter, *texture_, get_rect(), region_enabled_ ? region_ : QRectF(), flip_h_, flip_v_);
}

}  // namespace engine
