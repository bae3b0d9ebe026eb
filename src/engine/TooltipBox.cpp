/*
 * Sizes a box to its wrapped text and paints it through a cached picture. Changing the text or the
 * maximum width runs refit(), which measures, resizes and drops the picture; the next draw()
 * records a new one. Both wrap with the same font and width, so the painted lines fit the measured
 * size.
 */
#include "engine/TooltipBox.h"

#include <QFontMetricsF>
#include <QPainter>

#include "engine/Canvas.h"
#include "engine/Label.h"
#include "engine/PanelStyle.h"
#include "engine/Picture.h"

namespace engine {
namespace {
QFont tip_font(int px) {
    QFont f;
    f.setFamilies({Label::DEFAULT_FONT, QStringLiteral("DejaVu Serif")});
    f.setPixelSize(px);
    return f;
}
}  // namespace

TooltipBox::TooltipBox() {
    set_mouse_filter(MouseFilter::Ignore);
    set_z_index(120);
}

void TooltipBox::set_text(const QString& t) {
    text_ = t;
    refit();
}

void TooltipBox::set_max_width(double w) {
    // Leaves at least 10 units for text between the paddings: a width of 20 becomes 2 * 14 + 10 =
    // 38.
    max_width_ = std::max(2 * PADDING + 10, w);
    refit();
}

void TooltipBox::refit() {
    const QFont f = tip_font(font_size_);
    const QFontMetricsF fm(f);
    const QStringList lines = Label::layout_lines(text_, f, max_width_ - 2 * PADDING, true);
    double w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    set_size(QSizeF(std::ceil(w + 2 * PADDING), std::ceil(fm.height() * double(lines.size()) + 2 * PADDING)));
    // New text can measure the same as the old, so the size check in draw() alone would keep a
    // stale picture.
    picture_.reset();
    queue_redraw();
}

void TooltipBox::popup_at(const QPointF& global) {
    const QSizeF s = get_size();
    // The inner max keeps the upper bound from going below 0, which std::clamp does not allow; a
    // box wider than the canvas sits at x = 0.
    QPointF at(std::clamp(global.x(), 0.0, std::max(0.0, Canvas::WIDTH - s.width())),
               std::clamp(global.y(), 0.0, std::max(0.0, Canvas::HEIGHT - s.height())));
    set_global_position(at);
    show();
}

void TooltipBox::draw(QPainter& painter) {
    const QSizeF size = get_size();
    if (size.isEmpty()) return;
    if (!picture_ || picture_->size() != size) {
        const QFont f = tip_font(font_size_);
        const QStringList lines = Label::layout_lines(text_, f, max_width_ - 2 * PADDING, true);
        picture_ = Picture::from_painter(
            size,
            [size, f, lines](QPainter& p) {
                PanelStyle::parchment(p, QRectF(QPointF(), size));
                Label::paint_text(p, QRectF(QPointF(), size).adjusted(PADDING, PADDING, -PADDING, -PADDING),
                                  lines, f, PanelStyle::INK, 0, Qt::transparent, Label::Align::Begin,
                                  Label::Align::Begin);
            },
            QStringLiteral("tooltip"));
    }
    draw_picture(painter, *picture_, QRectF(QPointF(), size));
}

}  // namespace engine
