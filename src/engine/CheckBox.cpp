/*
 * Paints the check box in its current state: a square panel at the left, a gold tick inside while
 * the button is pressed, and the text in the space that is left.
 */
#include "engine/CheckBox.h"

#include <QPainter>
#include <QPainterPath>

#include "engine/Label.h"
#include "engine/PanelStyle.h"

namespace engine {

void CheckBox::paint_state(QPainter& p, const QSizeF& size, State s) const {
    // The square follows the height up to 48 and is centred above that: at height 60, side is 48
    // and the 44-unit box starts at y = 8, the 2 units around it leaving room for its border.
    const double side = std::min(size.height(), 48.0);
    const QRectF box(2, (size.height() - side) / 2 + 2, side - 4, side - 4);
    PanelStyle::panel(p, box, s == State::Hover ? PanelStyle::STONE_LIGHT.lighter(120) : PanelStyle::STONE,
                      s == State::Disabled ? PanelStyle::STONE_LIGHT : PanelStyle::GOLD, 6);
    if (is_pressed()) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.74);
        tick.lineTo(box.left() + box.width() * 0.8, box.top() + box.height() * 0.26);
        p.setPen(QPen(PanelStyle::GOLD, std::max(3.0, side / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        p.restore();
    }
    if (get_text().isEmpty()) return;
    QFont f;
    f.setFamilies({Label::DEFAULT_FONT, QStringLiteral("DejaVu Serif")});
    f.setPixelSize(get_font_size());
    // The text starts 10 units past the square and takes the remaining width.
    Label::paint_text(p, QRectF(side + 10, 0, size.width() - side - 10, size.height()), {get_text()}, f,
                      s == State::Disabled ? QColor(0x80, 0x78, 0x6c) : PanelStyle::PARCHMENT, 1,
                      PanelStyle::STONE_DARK, Label::Align::Begin, Label::Align::Center);
}

}  // namespace engine
