/*
 * Keeps a registry of living lights and supplies what is needed to add them to the items they
 * reach. The constructor and destructor maintain the list, which lights_in() filters by scene;
 * reaches() tells whether a light touches an item, and lookup() or paint_shape() gives its shape.
 * Setters report through changed(), and those that alter draw_bounds() first call mark_dirty() and
 * bounds_changing() while the old bounds still hold.
 */
#include "engine/Light2D.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/Picture.h"

namespace engine {
namespace {

constexpr double GLOW_SIZE = 256.0;

std::vector<Light2D*>& all_lights() {
    static std::vector<Light2D*> lights;
    return lights;
}

// The round glow's strength by distance from the centre (fraction of the radius).
constexpr std::array<std::pair<double, int>, 4> GLOW_STOPS{{{0.0, 255}, {0.35, 150}, {0.7, 45}, {1.0, 0}}};
constexpr int LOOKUP_STEPS = 1024;

std::shared_ptr<Picture> default_glow() {
    static std::shared_ptr<Picture> glow = Picture::from_painter(
        QSizeF(GLOW_SIZE, GLOW_SIZE),
        [](QPainter& p) {
            QRadialGradient g(QPointF(GLOW_SIZE / 2, GLOW_SIZE / 2), GLOW_SIZE / 2);
            for (const auto& [at, alpha] : GLOW_STOPS) g.setColorAt(at, QColor(255, 255, 255, alpha));
            p.fillRect(QRectF(0, 0, GLOW_SIZE, GLOW_SIZE), g);
        },
        QStringLiteral("light glow"));
    return glow;
}

uint64_t mix(uint64_t h, double v) {
    uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(v));
    std::memcpy(&bits, &v, sizeof(v));
    return (h ^ bits) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
}

}  // namespace

Light2D::Light2D() : texture_(default_glow()) {
    all_lights().push_back(this);
}

// Indexing by squared distance spares the caller a square root, since the table takes it once per
// step. For u = 0.25, d is 0.5, between the stops 0.35 and 0.7, so the strength is 150 - 105 *
// 0.15 / 0.35 = 105.
int Light2D::lookup(double u) {
    static const std::array<uint8_t, LOOKUP_STEPS + 1> table = [] {
        std::array<uint8_t, LOOKUP_STEPS + 1> t{};
        for (int i = 0; i <= LOOKUP_STEPS; ++i) {
            const double d = std::sqrt(double(i) / LOOKUP_STEPS);
            size_t k = 1;
            while (k + 1 < GLOW_STOPS.size() && GLOW_STOPS[k].first < d) ++k;
            const auto [d0, a0] = GLOW_STOPS[k - 1];
            const auto [d1, a1] = GLOW_STOPS[k];
            const double f = std::clamp((d - d0) / (d1 - d0), 0.0, 1.0);
            t[size_t(i)] = uint8_t(std::lround(a0 + (a1 - a0) * f));
        }
        return t;
    }();
    // The negated test also catches NaN, which must not reach the index.
    if (!(u >= 0.0) || u >= 1.0) return 0;
    return table[size_t(u * LOOKUP_STEPS)];
}

Light2D::~Light2D() {
    std::erase(all_lights(), this);
}

void Light2D::changed() {
    mark_dirty();
    queue_redraw();
}

void Light2D::set_enabled(bool b) {
    if (b == enabled_) return;
    enabled_ = b;
    changed();
}

void Light2D::set_energy(double e) {
    if (e == energy_ || !std::isfinite(e)) return;
    energy_ = std::max(0.0, e);
    changed();
}

void Light2D::set_color(const QColor& c) {
    if (c == color_) return;
    color_ = c;
    changed();
}

void Light2D::set_texture_scale(double s) {
    if (s == texture_scale_ || !(s > 0.0) || !std::isfinite(s)) return;
    // This mark_dirty() runs with the old bounds and the one inside changed() with the new, so a
    // shrinking light also covers the area it leaves.
    mark_dirty();
    bounds_changing();
    texture_scale_ = s;
    changed();
}

void Light2D::set_range_item_cull_mask(int m) {
    if (m == cull_mask_) return;
    cull_mask_ = m;
    changed();
}

void Light2D::set_texture(std::shared_ptr<Picture> texture) {
    mark_dirty();
    bounds_changing();
    // round_ is decided before the move empties texture. The fallback keeps texture_ non-null,
    // which draw_bounds() and paint_shape() rely on.
    round_ = !texture || texture->is_null();
    texture_ = round_ ? default_glow() : std::move(texture);
    changed();
}

// Centred on the light's origin: the 256-unit glow at scale 2 spans -256 to 256 on both axes.
QRectF Light2D::draw_bounds() const {
    const QSizeF s = texture_->size() * texture_scale_;
    return QRectF(QPointF(-s.width() / 2, -s.height() / 2), s);
}

bool Light2D::reaches(const CanvasItem* item, const QRectF& item_global_bounds) const {
    if (!enabled_ || energy_ <= 0.0 || !(cull_mask_ & item->get_light_mask()) || !is_visible_in_tree())
        return false;
    // mapRect() gives the axis-aligned box around the mapped light, so a light can count as
    // reaching an item that its round or rotated shape misses.
    return get_global_transform().mapRect(draw_bounds()).intersects(item_global_bounds);
}

void Light2D::paint_shape(QPainter& painter) const {
    painter.save();
    painter.setTransform(get_global_transform(), true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF r = draw_bounds();
    // The root of the determinant averages the scale of both axes: stretching by 2 and 8 gives 4.
    // The floor keeps a flattened transform from asking for a scale of zero.
    const double scale = std::max(0.05, std::sqrt(std::abs(painter.transform().determinant())));
    painter.drawImage(r, texture_->image(Picture::level_for(scale, 1.0)));
    painter.restore();
}

uint64_t Light2D::signature() const {
    const QTransform t = get_global_transform();
    uint64_t h = 1469598103934665603ull;
    for (double v :
         {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy(), energy_, texture_scale_, double(color_.redF()),
          double(color_.greenF()), double(color_.blueF()), double(cull_mask_)})
        h = mix(h, v);
    // The texture counts by address, so another picture changes the value even if it looks the
    // same.
    return mix(h, double(reinterpret_cast<uintptr_t>(texture_.get())));
}

std::vector<Light2D*> Light2D::lights_in(const QGraphicsScene* scene) {
    std::vector<Light2D*> out;
    for (Light2D* l : all_lights())
        if (l->has_graphics() && l->graphics_item()->scene() == scene) out.push_back(l);
    return out;
}

}  // namespace engine
