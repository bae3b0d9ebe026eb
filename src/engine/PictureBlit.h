#pragma once
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <vector>

class QImage;
class QPainter;

namespace engine {

// Draws the `source` pixels of a premultiplied picture into `dest` (the painter's logical
// coordinates) through the painter's affine transform, bilinear and blended over what is there,
// straight into the raster image the painter paints on. Qt's own smooth transformed drawing hands
// each picture to helper threads and waits for them, which costs more than the sampling itself; this
// samples on the calling thread and only inside the picture's outline. A whole picture gets soft,
// anti-aliased edges; a part of one (a panel's piece) is clamped to its part so pieces meet without
// seams. Returns false, having drawn nothing, where it does not apply (not a raster image, a
// perspective transform, another composition mode): the caller then draws through the painter.
// `border`: rows and columns of transparent texels that may be read around the picture's pixels
// (a picture's cache level has them), which lets its soft edges take the fast path too.
bool blit_transformed(QPainter& painter, const QRectF& dest, const QImage& picture, const QRectF& source,
                      int border = 0);

// Draws premultiplied pictures unscaled with their top left at whole device pixels, blended over
// what is there within the painter's clip, as the painter itself would at full opacity (the same
// pixels) but without its per-call setup, which costs more than blending a small picture. The
// painter's target, clip and state are read once, when it is made: meanwhile paint through it only.
class PixelBlitter {
public:
    explicit PixelBlitter(QPainter& painter);
    // False where it does not apply (not a premultiplied raster image, a translucent painter, another
    // composition mode): the caller then draws through the painter.
    bool usable() const { return target_ != nullptr; }
    void draw(QPoint at, const QImage& picture) const;

private:
    QImage* target_ = nullptr;
    std::vector<QRect> clip_;  // device pixels
};

// Eight-wide runs where the processor has them (on by default); off, every run is four wide. The
// two give the same pixels; tests switch to compare them.
void set_blit_wide_runs(bool on);
// Off, a PixelBlitter is never usable (tests compare its pixels with the painter's).
void set_pixel_blitter_enabled(bool on);

}  // namespace engine
