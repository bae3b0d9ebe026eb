/*
 * Paints two widget backgrounds with QPainter from one fixed palette, saving and restoring the
 * painter around each so that pen, brush and antialiasing do not leak into the caller's drawing.
 */
#include "engine/PanelStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace engine {

const QColor PanelStyle::STONE_DARK{0x14, 0x11, 0x0f};
const QColor PanelStyle::STONE{0x2a, 0x24, 0x20};
const QColor PanelStyle::STONE_LIGHT{0x4a, 0x40, 0x38};
const QColor PanelStyle::PARCHMENT{0xe8, 0xd9, 0xb5};
const QColor PanelStyle::PARCHMENT_DARK{0xc9, 0xb4, 0x8a};
const QColor PanelStyle::INK{0x2b, 0x1d, 0x12};
const QColor PanelStyle::GOLD{0xd4, 0xa4, 0x3a};
const QColor PanelStyle::BLOOD{0x8e, 0x1b, 0x1b};
const QColor PanelStyle::EMBER{0xe0, 0x66, 0x2a};

void PanelStyle::panel(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border,
                       double radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The 4-wide pen is centred on the outline, so an inset of 2 puts its outer edge exactly on r.
    const QRectF in = r.adjusted(2, 2, -2, -2);
    QLinearGradient g(in.topLeft(), in.bottomLeft());
    g.setColorAt(0, fill.lighter(125));
    g.setColorAt(1, fill.darker(130));
    p.setPen(QPen(STONE_DARK, 4));
    p.setBrush(g);
    p.drawRoundedRect(in, radius, radius);
    p.setPen(QPen(border, 2));
    p.setBrush(Qt::NoBrush);
    // The dark stroke reaches 2 inside its outline and this 2-wide rim covers 2 to 4, so they meet
    // without a gap.
    p.drawRoundedRect(in.adjusted(3, 3, -3, -3), radius * 0.7, radius * 0.7);
    p.restore();
}

void PanelStyle::parchment(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // On a square the corners lie at about 0.707 of the side, so the darkest stop falls there.
    QRadialGradient g(r.center(), std::max(r.width(), r.height()) * 0.7);
    g.setColorAt(0, PARCHMENT);
    g.setColorAt(0.75, PARCHMENT_DARK);
    g.setColorAt(1, PARCHMENT_DARK.darker(135));
    p.setPen(QPen(INK, 3));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 8, 8);
    p.restore();
}

}  // namespace engine
