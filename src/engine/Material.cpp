/*
 * Changes how a picture looks by one of three effects, chosen by name in the constructor.
 * Greyscale and burn-dissolve rewrite pixels in apply(), while flip leaves the pixels alone and
 * yields a transform and a shade strength. These steps read their parameters by property name,
 * mostly through number(). Setters and dynamic property changes go through bump(), which raises
 * version_ and emits changed().
 */
#include "engine/Material.h"

#include <QDynamicPropertyChangeEvent>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double FLIP_DEPTH = 0.12;  // how much taller the near edge of a turning picture looks
constexpr double FLIP_SHADE = 0.35;
const QRgb EMBER = qRgb(0xe0, 0x66, 0x2a);
const QRgb GOLD = qRgb(0xff, 0xd0, 0x6a);

uint32_t hash2(int x, int y) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u;
    h ^= h >> 13;
    h *= 0x9e3779b1u;
    h ^= h >> 16;
    return h;
}

// Blends the hash values of the four surrounding grid points. The cubic weights have zero slope at
// 0 and 1, so cell borders do not show as creases: fx = 0.25 gives 0.15625 and 0.5 gives 0.5.
double value_noise(double x, double y) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto v = [](int a, int b) { return double(hash2(a, b) & 0xffff) / 65535.0; };
    const double top = v(xi, yi) + (v(xi + 1, yi) - v(xi, yi)) * sx;
    const double bot = v(xi, yi + 1) + (v(xi + 1, yi + 1) - v(xi, yi + 1)) * sx;
    return top + (bot - top) * sy;
}

// A fixed noise field per image size, in 0..254 so that a threshold of 255 removes every pixel.
const std::vector<uint8_t>& noise_field(int w, int h) {
    // The returned reference points into this cache and holds only until a later call inserts or
    // clears, so finish with one field before asking for another size.
    static QHash<quint64, std::vector<uint8_t>> fields;
    const quint64 key = (quint64(uint32_t(w)) << 32) | uint32_t(h);
    auto it = fields.find(key);
    if (it != fields.end()) return it.value();
    if (fields.size() > 32) fields.clear();
    std::vector<uint8_t> f(size_t(w) * size_t(h));
    // Patches grow with the image: 140 by 210 gives cells of 20 pixels, while 20 by 20 gets the
    // minimum of 4.
    const double cell = std::max(4.0, std::min(w, h) / 7.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = x / cell, v = y / cell;
            double n = 0.65 * value_noise(u, v) + 0.35 * value_noise(u * 2.7 + 11.0, v * 2.7 + 5.0);
            f[size_t(y) * size_t(w) + size_t(x)] = uint8_t(std::clamp(n, 0.0, 1.0) * 254.0);
        }
    return fields.insert(key, std::move(f)).value();
}

}  // namespace

Material::Material(const QString& effect) {
    if (effect == QLatin1String("flip")) {
        effect_ = Effect::Flip;
    } else if (effect == QLatin1String("burn_dissolve")) {
        effect_ = Effect::BurnDissolve;
    } else if (effect == QLatin1String("greyscale")) {
        effect_ = Effect::Greyscale;
    } else {
        Log::error(QStringLiteral("Unknown material effect '%1': drawing without it").arg(effect));
    }
}

void Material::bump() {
    ++version_;
    emit changed();
}

void Material::set_time(double t) {
    if (!std::isfinite(t) || t == time_) return;
    time_ = t;
    bump();
}

void Material::set_reverse(bool r) {
    if (r == reverse_) return;
    reverse_ = r;
    bump();
}

void Material::set_amount(double a) {
    if (!std::isfinite(a) || a == amount_) return;
    amount_ = a;
    bump();
}

void Material::set_edge(double e) {
    if (!std::isfinite(e) || e == edge_) return;
    edge_ = e;
    bump();
}

bool Material::flip_visible() const {
    if (effect_ != Effect::Flip) return true;
    const double t = std::clamp(reverse_ ? 1.0 - time_ : time_, 0.0, 1.0);
    // The picture vanishes just before it is edge-on: t = 0.99 gives 0.0157 and still shows, t =
    // 0.995 gives 0.0079 and does not.
    return std::cos(t * PI / 2.0) > 0.01;
}

std::shared_ptr<Material> Material::duplicate() const {
    auto m = std::make_shared<Material>(effect_name());
    m->time_ = time_;
    m->reverse_ = reverse_;
    m->amount_ = amount_;
    m->edge_ = edge_;
    for (const QByteArray& name : dynamicPropertyNames())
        m->setProperty(name.constData(), property(name.constData()));
    return m;
}

QString Material::effect_name() const {
    switch (effect_) {
        case Effect::Flip:
            return QStringLiteral("flip");
        case Effect::BurnDissolve:
            return QStringLiteral("burn_dissolve");
        case Effect::Greyscale:
            return QStringLiteral("greyscale");
        case Effect::None:
            break;
    }
    return QStringLiteral("none");
}

// A missing, non-numeric, infinite or NaN value yields the fallback, so callers need only clamp
// the range.
double Material::number(const QByteArray& name, double fallback) const {
    bool ok = false;
    const double v = property(name.constData()).toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

bool Material::event(QEvent* e) {
    // A dynamic property has no setter that could call bump(); this event is how its change is
    // noticed.
    if (e->type() == QEvent::DynamicPropertyChange) bump();
    return QObject::event(e);
}

// At time 0 the lowest noise values would already fall in the glowing band, so an unburnt picture
// must be turned away here. The greyscale fallback of 1.0 has to match the one in apply().
bool Material::changes_pixels() const {
    switch (effect_) {
        case Effect::BurnDissolve:
            return number("time") > 0.0;
        case Effect::Greyscale:
            return number("amount", 1.0) > 0.0;
        default:
            return false;
    }
}

QImage Material::apply(const QImage& in) const {
    if (!changes_pixels() || in.isNull()) return in;
    // scanLine() detaches the image before it is written to, so the input keeps its pixels even
    // when no conversion was needed.
    QImage out = in.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = out.width(), h = out.height();
    if (effect_ == Effect::Greyscale) {
        const int amount = int(std::clamp(number("amount", 1.0), 0.0, 1.0) * 256.0);
        for (int y = 0; y < h; ++y) {
            auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb c = px[x];
                const int r = qRed(c), g = qGreen(c), b = qBlue(c);
                // The weights add up to 256, so white stays 255. For (200, 100, 50) l is 124; an
                // amount of 0.5 becomes 128 and gives (162, 112, 87).
                const int l = (r * 77 + g * 150 + b * 29) >> 8;
                px[x] = qRgba(r + (((l - r) * amount) >> 8), g + (((l - g) * amount) >> 8),
                              b + (((l - b) * amount) >> 8), qAlpha(c));
            }
        }
        return out;
    }
    // Burn-dissolve: pixels whose noise lies below the threshold are gone; a band above it glows.
    const double t = std::clamp(number("time"), 0.0, 1.0);
    // With time 0.5 and edge 0.08 the threshold is 128 and the band 20: noise of 127 vanishes, 128
    // to 147 glows, and 148 upwards is untouched.
    const int threshold = int(std::lround(t * 255.0));
    const int band = std::max(1, int(std::lround(std::clamp(number("edge", 0.08), 0.0, 1.0) * 255.0)));
    const std::vector<uint8_t>& noise = noise_field(w, h);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uint8_t* n = noise.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const int d = int(n[x]) - threshold;
            if (d < 0) {
                px[x] = 0;
            } else if (d < band) {
                const QRgb c = px[x];
                const int a = qAlpha(c);
                const int glow = 255 - d * 255 / band;  // hottest at the threshold
                const QRgb hot = glow > 170 ? GOLD : EMBER;
                // Scaling the hot colour by alpha keeps each channel at or below alpha, as the
                // premultiplied format requires, and leaves transparent pixels transparent.
                auto mix = [&](int from, int to) { return from + (((to * a / 255) - from) * glow >> 8); };
                px[x] =
                    qRgba(mix(qRed(c), qRed(hot)), mix(qGreen(c), qGreen(hot)), mix(qBlue(c), qBlue(hot)), a);
            }
        }
    }
    return out;
}

// A picture 100 by 200 at t = 2/3 (60 degrees) becomes 50 wide, with its right edge about 221 high
// and its left about 179. With reverse set, the same t makes the left edge the taller one.
QTransform Material::flip_transform(const QRectF& dest) const {
    if (effect_ != Effect::Flip) return {};
    const bool reverse = property("reverse").toBool();
    double t = std::clamp(number("time"), 0.0, 1.0);
    if (reverse) t = 1.0 - t;
    const double angle = t * PI / 2.0;
    // The floor of 0.002 keeps a sliver of width at edge-on, where a fully collapsed quad would
    // have no usable mapping.
    const double half = dest.width() / 2.0 * std::max(std::cos(angle), 0.002);
    const double cx = dest.center().x();
    const double grow = dest.height() * FLIP_DEPTH * std::sin(angle) / 2.0;
    // The near edge grows, the far one shrinks.
    const double near_grow = reverse ? -grow : grow;
    QPolygonF quad;
    quad << QPointF(cx - half, dest.top() + near_grow) << QPointF(cx + half, dest.top() - near_grow)
         << QPointF(cx + half, dest.bottom() + near_grow) << QPointF(cx - half, dest.bottom() - near_grow);
    QPolygonF from;
    from << dest.topLeft() << dest.topRight() << dest.bottomRight() << dest.bottomLeft();
    QTransform out;
    if (!QTransform::quadToQuad(from, quad, out)) return {};
    return out;
}

// Uses the same t as flip_transform(), so the shade follows the angle: 0 when flat, FLIP_SHADE
// when edge-on.
double Material::flip_shade() const {
    if (effect_ != Effect::Flip) return 0.0;
    double t = std::clamp(number("time"), 0.0, 1.0);
    if (property("reverse").toBool()) t = 1.0 - t;
    return FLIP_SHADE * std::sin(t * PI / 2.0);
}

}  // namespace engine
