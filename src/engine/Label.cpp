/*
 * Lays text out into lines and paints it, with an optional outline, through a cached picture. The
 * setters store a value and go through text_changed(), which drops the picture and asks for a
 * redraw; draw() rebuilds it on demand from get_lines() and paint_text(). Measuring uses the same
 * line breaking as drawing, so get_text_size() and the painted block agree. The two static helpers
 * depend only on their arguments, so other widgets can use them without a Label.
 */
#include "engine/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "engine/Picture.h"

namespace engine {

const QString Label::DEFAULT_FONT = QStringLiteral("EB Garamond");

Label::Label() {
    set_mouse_filter(MouseFilter::Ignore);
}

// A setter that alters the look of the text must end here, or draw() keeps showing the old picture
// for as long as the size stays the same.
void Label::text_changed() {
    picture_.reset();
    queue_redraw();
}

void Label::set_text(const QString& t) {
    if (t == text_) return;
    text_ = t;
    text_changed();
}
void Label::set_font_family(const QString& f) {
    family_ = f.isEmpty() ? DEFAULT_FONT : f;
    text_changed();
}
void Label::set_font_size(int px) {
    font_size_ = std::clamp(px, 1, 512);
    text_changed();
}
void Label::set_bold(bool b) {
    bold_ = b;
    text_changed();
}
void Label::set_font_color(const QColor& c) {
    color_ = c;
    text_changed();
}
void Label::set_outline_size(int px) {
    outline_ = std::clamp(px, 0, 64);
    text_changed();
}
void Label::set_outline_color(const QColor& c) {
    outline_color_ = c;
    text_changed();
}
void Label::set_align(Align a) {
    align_ = a;
    text_changed();
}
void Label::set_valign(Align a) {
    valign_ = a;
    text_changed();
}
void Label::set_autowrap(bool b) {
    autowrap_ = b;
    text_changed();
}

QFont Label::font() const {
    QFont f;
    f.setFamilies({family_, QStringLiteral("DejaVu Serif")});
    f.setPixelSize(font_size_);
    f.setBold(bold_);
    return f;
}

// Each newline starts a new paragraph and an empty one still yields a line, so empty text gives
// one empty line, not none. A width of zero or less turns wrapping off.
QStringList Label::layout_lines(const QString& text, const QFont& font, double width, bool wrap) {
    QStringList out;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        if (!wrap || width <= 0 || para.isEmpty()) {
            out << para;
            continue;
        }
        QTextLayout layout(para, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // trimmed() drops the space left at a break, which would otherwise shift centred and
            // end-aligned lines.
            out << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return out;
}

QStringList Label::get_lines() const {
    return layout_lines(text_, font(), get_size().width() - 2.0 * outline_, autowrap_);
}

QSizeF Label::get_text_size() const {
    const QFontMetricsF fm(font());
    double w = 0;
    const QStringList lines = get_lines();
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    return QSizeF(w + 2.0 * outline_, fm.height() * double(lines.size()) + 2.0 * outline_);
}

// With wrapping on, get_lines() would break at the current width and the label could not widen to
// its longest paragraph.
void Label::fit_to_text() {
    const bool wrap = autowrap_;
    autowrap_ = false;
    set_size(get_text_size());
    autowrap_ = wrap;
}

void Label::paint_text(QPainter& p, const QRectF& box, const QStringList& lines, const QFont& font,
                       const QColor& color, int outline, const QColor& outline_color, Align h, Align v) {
    const QFontMetricsF fm(font);
    const double block = fm.height() * double(lines.size());
    double y = box.top() + outline;
    // In a box 100 high, two lines of 20 start 30 below the top. A centred block taller than the
    // box starts above it.
    if (v == Align::Center) y = box.top() + (box.height() - block) / 2.0;
    if (v == Align::End) y = box.bottom() - outline - block;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(font);
    for (const QString& line : lines) {
        const double w = fm.horizontalAdvance(line);
        double x = box.left() + outline;
        if (h == Align::Center) x = box.left() + (box.width() - w) / 2.0;
        if (h == Align::End) x = box.right() - outline - w;
        const QPointF base(x, y + fm.ascent());
        if (outline > 0) {
            QPainterPath path;
            path.addText(base, font, line);
            // The pen is centred on the glyph contour, so a pen of twice the outline width leaves
            // one width outside. The fill comes second to cover the inner half of the stroke.
            p.strokePath(path,
                         QPen(outline_color, 2.0 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.fillPath(path, color);
        } else {
            p.setPen(color);
            p.drawText(base, line);
        }
        y += fm.height();
    }
    p.restore();
}

void Label::draw(QPainter& painter) {
    if (text_.isEmpty() || get_size().isEmpty()) return;
    if (!picture_ || picture_->size() != get_size()) {
        const QStringList lines = get_lines();
        const QFont f = font();
        const QColor c = color_, oc = outline_color_;
        const int o = outline_;
        const Align h = align_, v = valign_;
        const QSizeF size = get_size();
        // The lambda captures copies and calls a static function, so it does not depend on the
        // label's later state or lifetime.
        picture_ = Picture::from_painter(
            size, [=](QPainter& p) { paint_text(p, QRectF(QPointF(), size), lines, f, c, o, oc, h, v); },
            QStringLiteral("label"));
    }
    draw_picture(painter, *picture_, QRectF(QPointF(), get_size()));
}

}  // namespace engine
