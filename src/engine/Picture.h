#pragma once
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QSvgRenderer;

namespace engine {

// A piece of art (SVG, raster, or drawn by code) with a logical size, rendered once per scale into
// a cached premultiplied image: per-frame painting only copies those images.
class Picture {
public:
    // The scales the board shows cards at; times the screen's pixel ratio they are the cache levels.
    static constexpr std::array<double, 4> LEVELS{0.28, 0.45, 0.75, 1.0};

    // Loads an SVG (by suffix) or raster file; a relative path is looked up in the data folder.
    // Pictures are shared by path. A missing or broken file logs one error and gives an empty picture.
    static std::shared_ptr<Picture> load(const QString& path);
    static std::shared_ptr<Picture> from_svg_data(const QByteArray& svg, const QString& name);
    static std::shared_ptr<Picture> from_image(const QImage& image, const QString& name = {});
    static std::shared_ptr<Picture> from_painter(const QSizeF& size, std::function<void(QPainter&)> paint,
                                                 const QString& name = {});
    static QString resolve_path(const QString& path);
    static void clear_shared();

    ~Picture();
    QSizeF size() const { return size_; }
    bool is_null() const { return size_.isEmpty(); }
    const QString& name() const { return name_; }

    // The whole picture at `scale` device pixels per unit, rendered on first use and kept. Around
    // it lie BORDER rows and columns of transparent texels that may be read (not written), so that
    // a smooth transform's soft edge samples them like the inside.
    const QImage& image(double scale) const;
    static constexpr int BORDER = 1;
    // The cache level at or above `scale` for a screen of pixel ratio `dpr` (the largest beyond it).
    static double level_for(double scale, double dpr);
    // The cache level at or below `scale` (the smallest when below them all): what a turning item
    // draws from, since a slightly enlarging smooth transform is the fast one.
    static double level_below(double scale, double dpr);
    // The largest rectangle of `level_image` (an image this picture returned) whose pixels are all
    // opaque, found once per level; empty when there is none or the image is not one of its levels.
    QRect opaque_part(const QImage& level_image) const;
    // How many times this picture was rendered (the cache misses).
    int render_count() const { return renders_; }

private:
    enum class Kind { Empty, Svg, Raster, Painted };
    Picture() = default;
    QImage render(double scale) const;

    struct Level {
        int64_t key = 0;
        QImage padded;  // with the border; `image` is a view of its inside
        QImage image;
        uint64_t used = 0;
        QRect opaque;
        bool opaque_known = false;
    };
    Kind kind_ = Kind::Empty;
    QString name_;
    QSizeF size_;
    std::unique_ptr<QSvgRenderer> svg_;
    QImage raster_;
    std::function<void(QPainter&)> paint_;
    mutable std::vector<Level> levels_;
    mutable uint64_t clock_ = 0;
    mutable int renders_ = 0;
};

}  // namespace engine
