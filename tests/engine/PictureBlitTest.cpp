// The turned-picture blitter against Qt's own smooth drawing: same pixels inside the outline, soft
// edges only where a whole picture ends, and never a pixel outside the clip.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/PictureBlit.h"

namespace {

// Smooth ramps and ripples steep enough (up to 20 levels a texel) that sampling half a texel off shows.
QImage pattern(QSize size) {
    // The ramps divide by size - 1, so a picture needs at least two pixels each way; the last
    // column then reaches exactly 255. Blue stays within 28 to 228 and needs no clamping. With
    // full alpha the premultiplied colour equals the plain one.
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y,
                         qRgba(x * 255 / (size.width() - 1), y * 255 / (size.height() - 1),
                               int(128 + 100 * std::sin(x / 5.0) * std::cos(y / 7.0)), 255));
    return img;
}

QImage target(QImage::Format f = QImage::Format_ARGB32_Premultiplied) {
    // The clips and strips in the tests below repeat this 400 by 300 size, so they have to change
    // together.
    QImage img(400, 300, f);
    img.fill(QColor(20, 30, 40));
    return img;
}

// Takes the worst channel and not an average, so an error in a single channel is not diluted.
int channel_gap(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

TEST(PictureBlit, MatchesQtsSmoothDrawingInsideTheOutline) {
    const QImage pic = pattern(QSize(90, 120));
    // Centred on the origin and as large as the picture, so the turns pivot on its middle and all
    // enlargement comes from the transform. The translation then puts that middle at the centre of
    // the target.
    const QRectF dest(-45, -60, 90, 120);
    struct Case {
        const char* what;
        QTransform turn;
        double opacity;
    };
    // QTransform applies the last call in a chain first: scale, then rotate, then translate.
    const Case cases[] = {
        {"turned and enlarged", QTransform().translate(200, 150).rotate(33).scale(1.4, 1.4), 1.0},
        {"enlarged only", QTransform().translate(200, 150).scale(1.3, 1.6), 1.0},
        {"mirrored and turned", QTransform().translate(200, 150).rotate(-70).scale(-1.2, 1.2), 1.0},
        {"half transparent", QTransform().translate(200, 150).rotate(12).scale(1.1, 1.1), 0.5},
    };
    for (const Case& c : cases) {
        QImage ours = target(), qts = target();
        {
            // The inner scope ends the painter before the image is read or painted again.
            QPainter p(&ours);
            p.setTransform(c.turn);
            p.setOpacity(c.opacity);
            ASSERT_TRUE(engine::blit_transformed(p, dest, pic, QRectF(pic.rect()))) << c.what;
        }
        {
            QPainter p(&qts);
            // Without this hint Qt takes the nearest texel, and the comparison would measure the
            // wrong thing.
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setTransform(c.turn);
            p.setOpacity(c.opacity);
            p.drawImage(dest, pic);
        }
        // Compare away from the outline, where the edges differ by design.
        const QTransform back = c.turn.inverted();
        int compared = 0, worst = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                // Takes the pixel's centre back into picture space. In "enlarged only", pixel
                // (200, 150) has its centre at (200.5, 150.5), which maps to about (0.38, 0.31).
                const QPointF at = back.map(QPointF(x + 0.5, y + 0.5));
                // The margin of 3 is in picture units, so at scale 1.4 it keeps about 4 target
                // pixels away from the outline.
                if (!dest.adjusted(3, 3, -3, -3).contains(at)) continue;
                ++compared;
                worst = std::max(worst, channel_gap(ours.pixel(x, y), qts.pixel(x, y)));
            }
        // Makes sure the check below has enough pixels to judge; with none compared, worst would
        // stay 0 and pass.
        EXPECT_GT(compared, 5000) << c.what;
        // Six levels leave room for rounding. Sampling half a texel off on a slope of 20 levels a
        // texel would give about 10 and fail.
        EXPECT_LE(worst, 6) << c.what;
    }
}

TEST(PictureBlit, KeepsToTheClipAndToAPartsOwnPixels) {
    // A red frame around a green part: drawing the part must never show red, even at its edges.
    QImage pic(60, 60, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::red);
    {
        QPainter p(&pic);
        // Green covers pixels 10 to 49 each way, exactly the part drawn below. Smooth sampling at
        // its border would mix in the red neighbours unless it is held to the part.
        p.fillRect(QRect(10, 10, 40, 40), Qt::green);
    }
    for (QImage::Format f : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        QImage out = target(f);
        // A QImage copy shares its pixels until one side is written to, so painting on out leaves
        // before as it was.
        const QImage before = out;
        // The turned part is 100 pixels square and spans roughly x 130 to 270, so this clip, x 150
        // to 249, cuts it on both sides.
        const QRect clip(150, 0, 100, 300);
        {
            QPainter p(&out);
            // Set before the transform, so the rectangle is in target pixels and is not turned
            // with the picture.
            p.setClipRect(clip);
            p.translate(200, 150);
            p.rotate(40);
            p.scale(2.5, 2.5);
            ASSERT_TRUE(engine::blit_transformed(p, QRectF(-20, -20, 40, 40), pic, QRectF(10, 10, 40, 40)));
        }
        int changed = 0, red = 0, outside = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                if (out.pixel(x, y) == before.pixel(x, y)) continue;
                ++changed;
                if (!clip.contains(x, y)) ++outside;
                // Green has no red in it and the background has 20, so correct blending can only
                // lower red. The 2 allows for rounding.
                if (qRed(out.pixel(x, y)) > qRed(before.pixel(x, y)) + 2) ++red;
                if (f == QImage::Format_RGB32) {
                    EXPECT_EQ(qAlpha(out.pixel(x, y)), 255);
                }
            }
        EXPECT_GT(changed, 3000);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(red, 0);
    }
}

TEST(PictureBlit, LeavesWhatItCannotDrawToThePainter) {
    const QImage pic = pattern(QSize(20, 20));
    QImage out = target();
    QPainter p(&out);
    p.setTransform(QTransform(1, 0, 0.001, 0, 1, 0.001, 0, 0, 1));  // perspective
    EXPECT_FALSE(engine::blit_transformed(p, QRectF(0, 0, 20, 20), pic, QRectF(pic.rect())));
    // Back to a plain transform, so the next refusal is due to the composition mode alone. The
    // mode is restored in the same way before the image format is tried.
    p.resetTransform();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    EXPECT_FALSE(engine::blit_transformed(p, QRectF(0, 0, 20, 20), pic, QRectF(pic.rect())));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    EXPECT_FALSE(engine::blit_transformed(p, QRectF(0, 0, 20, 20), pic.convertToFormat(QImage::Format_ARGB32),
                                          QRectF(pic.rect())));
}

}  // namespace

// The eight-wide runs (where the processor has them) and the four-wide ones give the same pixels,
// over translucent texels, under opacity and into an opaque target too.
TEST(PictureBlit, WideAndNarrowRunsAgreeBitForBit) {
    QImage pic(160, 220, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            // Where 7x + 3y is a multiple of 5 the texel is fully clear. Elsewhere alpha runs from
            // 60 up, and sums over 255, such as 60 + 219 = 279, are clamped.
            const int a = (x * 7 + y * 3) % 5 == 0 ? 0 : std::clamp(60 + (x * y) % 220, 0, 255);
            // setPixel stores the value as given, so a premultiplied image needs its colours
            // multiplied by alpha first.
            pic.setPixel(x, y, qPremultiply(qRgba((x * 13) % 256, (y * 29) % 256, (x + y) % 256, a)));
        }
    const QTransform turns[] = {
        QTransform().translate(200, 150).rotate(17).scale(0.28, 0.28),
        QTransform().translate(200, 150).rotate(-140).scale(0.47, 0.47),
        QTransform().translate(190.3, 141.7).rotate(3).scale(1.7, 1.2),
        QTransform().translate(200, 150).scale(-0.9, 0.9),
    };
    for (const auto format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
        for (const double opacity : {1.0, 0.6})
            for (const QTransform& turn : turns) {
                QImage wide = target(format);
                for (int y = 0; y < wide.height(); ++y)
                    for (int x = 0; x < wide.width(); ++x)
                        wide.setPixel(x, y, qRgba(x % 256, (y * 3) % 256, 90, 255));
                QImage narrow = wide;
                for (QImage* img : {&wide, &narrow}) {
                    // The switch is global and not tied to a painter, so it is set before each
                    // draw and turned back on after the pair.
                    engine::set_blit_wide_runs(img == &wide);
                    QPainter p(img);
                    p.setTransform(turn);
                    p.setOpacity(opacity);
                    ASSERT_TRUE(
                        engine::blit_transformed(p, QRectF(-80, -110, 160, 220), pic, QRectF(pic.rect())));
                }
                engine::set_blit_wide_runs(true);
                // QImage equality is exact, so a single differing level in one pixel fails.
                EXPECT_EQ(wide, narrow)
                    << "opacity " << opacity << " at " << turn.m11() << ", " << turn.m12();
                EXPECT_NE(wide, target(format));
            }
}

// A pixel comes out the same whichever way the clip cuts its row: strips from one to eleven pixels
// wide send the rows' pieces down every path (single pixels, short runs, whole runs with a few left
// over), and together they must give the very pixels of the uncut draw.
TEST(PictureBlit, PixelsDoNotDependOnHowTheClipCutsTheRow) {
    QImage pic(150, 200, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            const int a = (x / 9 + y / 13) % 4 == 0 ? 140 : 255;
            pic.setPixel(x, y, qPremultiply(qRgba((x * 11) % 256, (y * 7) % 256, (x * y) % 256, a)));
        }
    QRegion strips;
    // Widths cycle from 1 to 11 and only odd ones are kept: x = 0 width 1 is in, x = 1 width 2 is
    // out, x = 3 width 3 is in. The skipped even widths are drawn through rest.
    for (int x = 0, w = 1; x < 400; x += w, w = w % 11 + 1)
        if (w % 2) strips += QRect(x, 0, w, 300);
    // The exact complement, so every target pixel is drawn once. An overlap would blend twice and
    // differ from the whole draw.
    const QRegion rest = QRegion(0, 0, 400, 300) - strips;
    ASSERT_GT(strips.rectCount(), 20);
    for (const bool wide : {true, false})
        for (const double opacity : {1.0, 0.7}) {
            engine::set_blit_wide_runs(wide);
            const auto draw = [&](QImage& img, const QRegion* clip) {
                QPainter p(&img);
                // Clipping comes before the transform so the strips stay upright in target pixels.
                if (clip) p.setClipRegion(*clip);
                p.translate(201.3, 148.6);
                p.rotate(27);
                p.scale(1.35, 1.35);
                p.setOpacity(opacity);
                ASSERT_TRUE(
                    engine::blit_transformed(p, QRectF(-75, -100, 150, 200), pic, QRectF(pic.rect()), 0));
            };
            QImage whole = target(), cut = target();
            draw(whole, nullptr);
            draw(cut, &strips);
            draw(cut, &rest);
            EXPECT_EQ(cut, whole) << (wide ? "wide" : "narrow") << " runs, opacity " << opacity;
            // The target starts as one flat colour, so this proves that something was drawn and
            // two blank images did not match.
            EXPECT_NE(whole, target());
        }
    engine::set_blit_wide_runs(true);
}

// The whole-pixel copy gives the painter's own pixels: a soft translucent dot over a varied
// background, inside a clip of strips, partly off the target too.
TEST(PictureBlit, WholePixelCopyMatchesThePainter) {
    QImage dot(23, 17, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < dot.height(); ++y)
        for (int x = 0; x < dot.width(); ++x) {
            // Alpha drops 22 for each step away from (11, 8). Two steps out is still 255 after
            // clamping, three steps gives 234, and fourteen or more gives 0, so the corners are
            // clear.
            const int a = std::clamp(300 - (std::abs(x - 11) + std::abs(y - 8)) * 22, 0, 255);
            dot.setPixel(x, y, qPremultiply(qRgba(250, (x * 37) % 256, 90, a)));
        }
    // Alternate pixels get alpha 255 and 120, so blending onto a partly transparent target is
    // compared as well.
    QImage background = target();
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y,
                                qPremultiply(qRgba(x % 256, (y * 5) % 256, 60, (x + y) % 2 ? 255 : 120)));
    QRegion strips;
    // Strips 4 wide with gaps of 3, so a dot 23 pixels wide is cut into several pieces per row.
    for (int x = 0; x < 400; x += 7) strips += QRect(x, 0, 4, 300);
    // One place is fully inside; the others hang over the left edge, the bottom right corner (390
    // + 23 is past 400) and the top.
    const QPoint places[] = {{40, 30}, {-9, 100}, {390, 290}, {200, -5}};
    for (const bool clipped : {false, true}) {
        QImage ours = background, qts = background;
        for (QImage* img : {&ours, &qts}) {
            engine::set_pixel_blitter_enabled(img == &ours);
            QPainter p(img);
            if (clipped) p.setClipRegion(strips);
            const engine::PixelBlitter blit(p);
            // With the switch off the blitter must decline, which sends the loop below to
            // drawImage. Otherwise both images would come from the same code and the comparison
            // would prove nothing.
            ASSERT_EQ(blit.usable(), img == &ours);
            for (const QPoint& at : places)
                if (blit.usable())
                    blit.draw(at, dot);
                else
                    p.drawImage(at, dot);
        }
        engine::set_pixel_blitter_enabled(true);
        EXPECT_EQ(ours, qts) << (clipped ? "clipped" : "whole");
        EXPECT_NE(ours, background);
    }
    QImage out = target();
    QPainter p(&out);
    p.setOpacity(0.5);
    // The switch is on again here, so the refusal is due to the opacity. Callers have to ask
    // usable() before draw() and keep drawImage as the other way.
    EXPECT_FALSE(engine::PixelBlitter(p).usable());
}
