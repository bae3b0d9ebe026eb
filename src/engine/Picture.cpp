/*
 * Turns files, SVG data, images or paint functions into pictures, and gives them out as images
 * cached per scale. load() shares pictures through a map keyed by path; the from_ functions make
 * unshared ones. Either way the picture's Kind tells render() which source to draw from. image()
 * rounds the scale to a key and returns the level kept for it, or renders a new one and drops the
 * least recently used when the cache is full. opaque_part() works only on images still in that
 * cache.
 */
#include "engine/Picture.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <cmath>
#include <mutex>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr size_t MAX_LEVELS = 6;
constexpr double KEY_STEPS = 256.0;

QHash<QString, std::shared_ptr<Picture>>& shared_pictures() {
    static QHash<QString, std::shared_ptr<Picture>> pictures;
    return pictures;
}

// The size an SVG file's root element gives by a plain view box alone (no width or height to
// convert from units); empty when it says anything else, and the file is then parsed whole.
QSizeF svg_view_box_size(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Reads no further than the root element, which is what makes this cheaper than a full parse.
    QXmlStreamReader xml(&f);
    while (!xml.atEnd() && !xml.isStartElement()) xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("svg")) return {};
    const QXmlStreamAttributes attrs = xml.attributes();
    // True when the attribute is absent or is a bare number equal to `want`. With a box 200 wide,
    // "200" passes, while "200px" or "50%" fails and leads to the full parse.
    const auto plain_number = [&](QLatin1String name, double want) {
        if (!attrs.hasAttribute(name)) return true;
        bool ok = false;
        const double v = attrs.value(name).toDouble(&ok);
        return ok && v == want;
    };
    const QStringList box = attrs.value(QLatin1String("viewBox"))
                                .toString()
                                .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (box.size() != 4) return {};
    bool ok_w = false, ok_h = false;
    const double w = box[2].toDouble(&ok_w), h = box[3].toDouble(&ok_h);
    // Written as !(w > 0) so that NaN is turned away too.
    if (!ok_w || !ok_h || !(w > 0) || !(h > 0)) return {};
    // A width and height equal to the box's say nothing more; any other figure or unit might.
    if (!plain_number(QLatin1String("width"), w) || !plain_number(QLatin1String("height"), h)) return {};
    return QSizeF(w, h);
}

// A renderer made on first use; a file that turns out broken is logged then and draws nothing.
class LazySvg {
public:
    explicit LazySvg(QString file) : file_(std::move(file)) {}
    QSvgRenderer* renderer() {
        // Runs once even if loading fails, so a broken file is parsed and logged a single time and
        // every later call returns null.
        std::call_once(once_, [this] {
            auto r = std::make_unique<QSvgRenderer>(file_);
            if (r->isValid())
                renderer_ = std::move(r);
            else
                Log::error(QStringLiteral("Can't load the picture '%1'").arg(file_));
        });
        return renderer_.get();
    }

private:
    QString file_;
    std::once_flag once_;
    std::unique_ptr<QSvgRenderer> renderer_;
};

}  // namespace

// Defined here, where QSvgRenderer is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
Picture::~Picture() = default;

QString Picture::resolve_path(const QString& path) {
    // A relative path that exists from the working directory wins over the data folder.
    if (path.isEmpty() || QFileInfo(path).isAbsolute() || QFileInfo::exists(path)) return path;
    return QStringLiteral(GLOAM_SOURCE_DATA_DIR "/") + path;
}

// Drops only the map's references. Pictures held elsewhere live on, but the next load() of the
// same path makes a new object.
void Picture::clear_shared() {
    shared_pictures().clear();
}

std::shared_ptr<Picture> Picture::load(const QString& path) {
    auto& shared = shared_pictures();
    if (auto it = shared.find(path); it != shared.end()) return it.value();
    // The constructor is private, so std::make_shared can't reach it.
    std::shared_ptr<Picture> p(new Picture);
    p->name_ = path;
    const QString file = resolve_path(path);
    if (file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        // Most art is loaded for its size long before it is drawn, if ever: a plain view box gives
        // the size, and the file is parsed on the first render.
        if (const QSizeF box = svg_view_box_size(file); !box.isEmpty()) {
            // Held by shared_ptr because std::function needs a copyable callable and a once_flag
            // can't be copied.
            auto lazy = std::make_shared<LazySvg>(file);
            p->kind_ = Kind::Painted;
            p->size_ = box;
            p->paint_ = [lazy, box](QPainter& painter) {
                if (QSvgRenderer* r = lazy->renderer()) r->render(&painter, QRectF(QPointF(), box));
            };
            shared.insert(path, p);
            return p;
        }
        auto svg = std::make_unique<QSvgRenderer>(file);
        if (svg->isValid() && !svg->defaultSize().isEmpty()) {
            p->kind_ = Kind::Svg;
            const QRectF box = svg->viewBoxF();
            // The view box gives the logical size where there is one; otherwise the renderer's
            // default size does.
            p->size_ = box.isEmpty() ? QSizeF(svg->defaultSize()) : box.size();
            p->svg_ = std::move(svg);
        }
    } else {
        QImageReader reader(file);
        QImage img = reader.read();
        if (!img.isNull()) {
            p->kind_ = Kind::Raster;
            p->raster_ = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            p->size_ = QSizeF(img.size());
        }
    }
    if (p->kind_ == Kind::Empty) Log::error(QStringLiteral("Can't load the picture '%1'").arg(file));
    // Failed loads are stored as well, so asking again returns the same empty picture without
    // reading the file or logging again.
    shared.insert(path, p);
    return p;
}

std::shared_ptr<Picture> Picture::from_svg_data(const QByteArray& svg, const QString& name) {
    std::shared_ptr<Picture> p(new Picture);
    p->name_ = name;
    auto r = std::make_unique<QSvgRenderer>(svg);
    if (r->isValid() && !r->defaultSize().isEmpty()) {
        p->kind_ = Kind::Svg;
        const QRectF box = r->viewBoxF();
        p->size_ = box.isEmpty() ? QSizeF(r->defaultSize()) : box.size();
        p->svg_ = std::move(r);
    } else {
        Log::error(QStringLiteral("Can't read the SVG picture '%1'").arg(name));
    }
    return p;
}

std::shared_ptr<Picture> Picture::from_image(const QImage& image, const QString& name) {
    std::shared_ptr<Picture> p(new Picture);
    p->name_ = name;
    if (!image.isNull()) {
        p->kind_ = Kind::Raster;
        p->raster_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Logical units, not pixels: a 200x100 image with pixel ratio 2 has size 100x50.
        p->size_ = QSizeF(image.size()) / image.devicePixelRatio();
    }
    return p;
}

std::shared_ptr<Picture> Picture::from_painter(const QSizeF& size, std::function<void(QPainter&)> paint,
                                               const QString& name) {
    std::shared_ptr<Picture> p(new Picture);
    p->name_ = name;
    if (!size.isEmpty() && paint) {
        p->kind_ = Kind::Painted;
        p->size_ = size;
        p->paint_ = std::move(paint);
    }
    return p;
}

// The 2% slack accepts a level slightly too small rather than jump to the next. With dpr 1, scale
// 0.76 gives 0.75, 0.8 gives 1.0, and 1.2 is past every level and rounds up to 1.5.
double Picture::level_for(double scale, double dpr) {
    for (double l : LEVELS)
        if (l * dpr >= scale * 0.98) return l * dpr;
    // Beyond the largest level: whole or half steps, so that a zoom does not render every size.
    return std::ceil(scale * 2.0) / 2.0;
}

// Relies on LEVELS being in ascending order: the last match is the largest. With dpr 1, 0.5 gives
// 0.45, 1.4 stays at 1.0, and 1.7 is beyond one and a half times the top level and rounds down to
// 1.5.
double Picture::level_below(double scale, double dpr) {
    double best = LEVELS[0] * dpr;
    for (double l : LEVELS)
        if (l * dpr <= scale * 1.0001) best = l * dpr;
    if (scale > LEVELS.back() * dpr * 1.5) best = std::floor(scale * 2.0) / 2.0;
    return best;
}

// With the border around it.
QImage Picture::render(double scale) const {
    // The small subtraction keeps floating-point noise from adding a pixel: 28.0000000001 stays 28
    // instead of becoming 29.
    const QSize px(std::max(1, int(std::ceil(size_.width() * scale - 1e-6))),
                   std::max(1, int(std::ceil(size_.height() * scale - 1e-6))));
    QImage img(px + QSize(2 * BORDER, 2 * BORDER), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Set before the translate and scale, so it is in image pixels. It keeps the border
    // transparent even when a paint function draws outside the picture's size.
    p.setClipRect(QRect(QPoint(BORDER, BORDER), px));
    p.translate(BORDER, BORDER);
    p.scale(scale, scale);
    const QRectF box(QPointF(), size_);
    switch (kind_) {
        case Kind::Svg:
            svg_->render(&p, box);
            break;
        case Kind::Raster:
            p.drawImage(box, raster_);
            break;
        case Kind::Painted:
            paint_(p);
            break;
        case Kind::Empty:
            break;
    }
    return img;
}

// The reference points into levels_, so use it before asking this picture for another scale, which
// may evict or move the level.
const QImage& Picture::image(double scale) const {
    static const QImage none;
    if (kind_ == Kind::Empty || !(scale > 0.0) || !std::isfinite(scale)) return none;
    scale = std::min(scale, 16.0);
    // Nearby scales share a level: 0.28 * 256 = 71.68 rounds to key 72, rendered at 72 / 256 =
    // 0.28125.
    const int64_t key = std::llround(scale * KEY_STEPS);
    ++clock_;
    for (Level& l : levels_)
        if (l.key == key) {
            l.used = clock_;
            return l.image;
        }
    if (levels_.size() >= MAX_LEVELS) {
        auto oldest = std::min_element(levels_.begin(), levels_.end(),
                                       [](const Level& a, const Level& b) { return a.used < b.used; });
        levels_.erase(oldest);
    }
    ++renders_;
    Level& l = levels_.emplace_back();
    l.key = key;
    // Rendered at the key's scale, not the caller's, so the image doesn't depend on which of the
    // nearby scales came first.
    l.padded = render(double(key) / KEY_STEPS);
    l.used = clock_;
    // A read-only view: painting on it would copy it rather than write into the border.
    const qsizetype stride = l.padded.bytesPerLine();
    // Starts one row and one four-byte pixel into `padded` and keeps its stride. The view doesn't
    // own those pixels, so both images must live in the same Level.
    l.image = QImage(l.padded.constBits() + BORDER * stride + BORDER * 4, l.padded.width() - 2 * BORDER,
                     l.padded.height() - 2 * BORDER, stride, QImage::Format_ARGB32_Premultiplied);
    return l.image;
}

namespace {

// Shrinks the rectangle from whichever sides still touch a translucent pixel until its border is
// opaque, then checks its inside (a picture with a hole has no opaque part).
QRect find_opaque_part(const QImage& img) {
    const auto opaque = [&](int x, int y) {
        return (reinterpret_cast<const QRgb*>(img.constScanLine(y))[x] >> 24) == 0xff;
    };
    int l = 0, t = 0, r = img.width() - 1, b = img.height() - 1;
    // Each round moves a side by at most one, and the loop ends when no side moves. In a 4x4 image
    // with only its corners translucent, the first round drops the top and bottom rows, the
    // columns are then clear, and the result is the 4x2 middle.
    for (bool moved = true; moved && l <= r && t <= b;) {
        moved = false;
        const auto row_clear = [&](int y) {
            for (int x = l; x <= r; ++x)
                if (!opaque(x, y)) return false;
            return true;
        };
        const auto column_clear = [&](int x) {
            for (int y = t; y <= b; ++y)
                if (!opaque(x, y)) return false;
            return true;
        };
        if (!row_clear(t)) ++t, moved = true;
        if (t <= b && !row_clear(b)) --b, moved = true;
        if (t <= b && !column_clear(l)) ++l, moved = true;
        if (l <= r && t <= b && !column_clear(r)) --r, moved = true;
    }
    if (l > r || t > b) return {};
    // The loop above looked only at the edges, so a hole inside would still be unnoticed here.
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
            if (!opaque(x, y)) return {};
    return QRect(QPoint(l, t), QPoint(r, b));
}

}  // namespace

QRect Picture::opaque_part(const QImage& level_image) const {
    if (level_image.format() != QImage::Format_ARGB32_Premultiplied) return {};
    for (Level& l : levels_)
        if (l.image.cacheKey() == level_image.cacheKey()) {
            // A separate flag, since an empty rectangle is a valid answer and must not trigger the
            // search again.
            if (!l.opaque_known) {
                l.opaque = find_opaque_part(l.image);
                l.opaque_known = true;
            }
            return l.opaque;
        }
    return {};
}

}  // namespace engine
