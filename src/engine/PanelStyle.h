#pragma once
#include <QColor>
#include <QRectF>

class QPainter;

namespace engine {

// The drawn look of widgets that have no art of their own: stone, parchment, iron and gold.
class PanelStyle {
public:
    static const QColor STONE_DARK, STONE, STONE_LIGHT, PARCHMENT, PARCHMENT_DARK, INK, GOLD, BLOOD, EMBER;
    // A rounded panel with a dark outline and a lighter rim.
    static void panel(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border,
                      double radius = 10.0);
    // A parchment sheet with darker, burnt-looking edges.
    static void parchment(QPainter& p, const QRectF& r);
};

}  // namespace engine
