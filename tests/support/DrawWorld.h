#pragma once
// The headless world with a canvas: its scene draws, so tests can look at pixels.
#include <QColor>
#include <QImage>
#include <memory>

#include "engine/Canvas.h"
#include "support/World.h"

namespace engine {
class Picture;
}

namespace testing_support {

class DrawWorld : public World {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Canvas& canvas() { return *canvas_; }
    // The design area drawn offscreen; the background is black.
    QImage render();
    // Writes a picture under the temporary folder named in GLOAM_TEST_PNG_DIR, when set, for a look.
    void keep(const QImage& img, const QString& name);
    // A picture of one flat colour.
    static std::shared_ptr<engine::Picture> solid(const QColor& c, QSizeF size = QSizeF(100, 100));
    // Pixels of `img` inside `r` that differ from `c` by more than `tolerance` in a channel.
    static int count_not(const QImage& img, const QRect& r, const QColor& c, int tolerance = 2);

private:
    std::unique_ptr<engine::Canvas> canvas_;
};

}  // namespace testing_support
