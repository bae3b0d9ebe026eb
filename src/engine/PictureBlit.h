#pragma once
#include <QRectF>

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

// Eight-wide runs where the processor has them (on by default); off, every run is four wide. The
// two give the same pixels; tests switch to compare them.
void set_blit_wide_runs(bool on);

}  // namespace engine
