/*
 * Draws a bar from pictures that are painted once and reused: a stone panel, a gold-to-ember fill
 * cropped to the current ratio, and the percentage text. The setters keep the value inside the
 * range and ask for a redraw; draw() then repaints the panel and fill on a size change, and the
 * text when the rounded percentage changes too.
 */
#include "engine/ProgressBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "engine/Label.h"
#include "engine/PanelStyle.h"
#include "engine/Picture.h"

namespace engine {

void ProgressBar::set_min(double v) {
    min_ = v;
    // Clamps the stored value to the new range, so narrowing the range can change it: set the
    // limits before the value.
    set_value(value_);
    queue_redraw();
}
void ProgressBar::set_max(double v) {
    max_ = v;
    set_value(value_);
    queue_redraw();
}
void ProgressBar::set_value(double v) {
    if (!std::isfinite(v)) v = min_;
    // std::clamp needs its low bound not above its high one, so with max below min the value
    // settles on min.
    v = std::clamp(v, min_, std::max(min_, max_));
    if (v == value_) return;
    value_ = v;
    queue_redraw();
}
void ProgressBar::set_percent_visible(bool b) {
    percent_ = b;
    queue_redraw();
}

double ProgressBar::get_ratio() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0;
}

void ProgressBar::draw(QPainter& painter) {
    const QSizeF size = get_size();
    if (size.isEmpty()) return;
    const QRectF r(QPointF(), size);
    if (!back_ || back_->size() != size) {
        back_ = Picture::from_painter(
            size,
            [r](QPainter& p) { PanelStyle::panel(p, r, PanelStyle::STONE_DARK, PanelStyle::STONE_LIGHT, 8); },
            QStringLiteral("progress back"));
        fill_ = Picture::from_painter(
            size,
            [r](QPainter& p) {
                QLinearGradient g(r.topLeft(), r.bottomLeft());
                g.setColorAt(0, PanelStyle::GOLD.lighter(120));
                g.setColorAt(1, PanelStyle::EMBER.darker(120));
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(Qt::NoPen);
                p.setBrush(g);
                p.drawRoundedRect(r.adjusted(6, 6, -6, -6), 5, 5);
            },
            QStringLiteral("progress fill"));
        // No percentage equals -1, so the text is repainted at the new size too.
        text_for_ = -1;
    }
    draw_picture(painter, *back_, r);
    // A bar 200 wide at 25 in 0 to 100 has ratio 0.25 and shows the left 50 of the fill.
    const double w = size.width() * get_ratio();
    if (w > 0.5)
        draw_picture(painter, *fill_, QRectF(0, 0, w, size.height()), QRectF(0, 0, w, size.height()));
    if (!percent_) return;
    const int pct = int(std::lround(get_ratio() * 100));
    if (pct != text_for_ || !text_) {
        text_for_ = pct;
        QFont f;
        f.setFamilies({Label::DEFAULT_FONT, QStringLiteral("DejaVu Serif")});
        f.setPixelSize(int(std::clamp(size.height() * 0.6, 8.0, 64.0)));
        f.setBold(true);
        text_ = Picture::from_painter(
            size,
            [r, f, pct](QPainter& p) {
                Label::paint_text(p, r, {QStringLiteral("%1%").arg(pct)}, f, PanelStyle::PARCHMENT, 2,
                                  PanelStyle::STONE_DARK, Label::Align::Center, Label::Align::Center);
            },
            QStringLiteral("progress text"));
    }
    draw_picture(painter, *text_, r);
}

}  // namespace engine
