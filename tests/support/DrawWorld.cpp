#include "support/DrawWorld.h"

#include <QDir>
#include <QPainter>

#include "engine/Picture.h"
#include "engine/Screenshot.h"

namespace testing_support {

void DrawWorld::SetUp() {
    World::SetUp();
    canvas_ = std::make_unique<engine::Canvas>(&tree());
    canvas_->set_background(Qt::black);
}

void DrawWorld::TearDown() {
    canvas_.reset();
    World::TearDown();
}

QImage DrawWorld::render() {
    return canvas_->render().convertToFormat(QImage::Format_ARGB32);
}

void DrawWorld::keep(const QImage& img, const QString& name) {
    const QString dir = qEnvironmentVariable("GLOAM_TEST_PNG_DIR");
    if (!dir.isEmpty()) engine::Screenshot::save(img, QDir(dir).filePath(name + QStringLiteral(".png")));
}

std::shared_ptr<engine::Picture> DrawWorld::solid(const QColor& c, QSizeF size) {
    return engine::Picture::from_painter(
        size, [c, size](QPainter& p) { p.fillRect(QRectF(QPointF(), size), c); }, QStringLiteral("solid"));
}

int DrawWorld::count_not(const QImage& img, const QRect& r, const QColor& c, int tolerance) {
    int n = 0;
    const QRect area = r & img.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) > tolerance || std::abs(p.green() - c.green()) > tolerance ||
                std::abs(p.blue() - c.blue()) > tolerance)
                ++n;
        }
    return n;
}

}  // namespace testing_support
