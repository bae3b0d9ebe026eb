#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace engine {

class Canvas;
class CanvasItem;

// Pictures of what the canvas shows, for tests and tools (works on the offscreen platform).
class Screenshot {
public:
    // The whole design area, scaled to `size` (the design size when empty).
    static QImage of_canvas(Canvas& canvas, QSize size = {});
    // One node and its subtree alone, on a transparent background, cropped to what it covers.
    static QImage of_node(CanvasItem* node, double scale = 1.0);
    // Writes a PNG; logs the path on failure.
    static bool save(const QImage& image, const QString& path);
};

}  // namespace engine
