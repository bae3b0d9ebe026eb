#pragma once
#include <QColor>
#include <QFont>
#include <memory>

#include "engine/CanvasItem.h"

namespace engine {

class Picture;

// Text in a rectangle: font, size, colour, alignment, wrapping and an outline. The laid-out text
// is rendered once per scale into a cached picture.
class Label : public Control {
    Q_OBJECT
    Q_PROPERTY(QString text READ get_text WRITE set_text)
    Q_PROPERTY(QString font_family READ get_font_family WRITE set_font_family)
    Q_PROPERTY(int font_size READ get_font_size WRITE set_font_size)
    Q_PROPERTY(bool bold READ is_bold WRITE set_bold)
    Q_PROPERTY(QColor font_color READ get_font_color WRITE set_font_color)
    Q_PROPERTY(int outline_size READ get_outline_size WRITE set_outline_size)
    Q_PROPERTY(QColor outline_color READ get_outline_color WRITE set_outline_color)
    Q_PROPERTY(int align READ get_align_int WRITE set_align_int)
    Q_PROPERTY(int valign READ get_valign_int WRITE set_valign_int)
    Q_PROPERTY(bool autowrap READ is_autowrap WRITE set_autowrap)

public:
    enum class Align { Begin, Center, End };
    static const QString DEFAULT_FONT;

    Label();
    explicit Label(const QString& text) : Label() { set_text(text); }

    QString get_text() const { return text_; }
    void set_text(const QString& t);
    QString get_font_family() const { return family_; }
    void set_font_family(const QString& f);
    int get_font_size() const { return font_size_; }
    void set_font_size(int px);
    bool is_bold() const { return bold_; }
    void set_bold(bool b);
    QColor get_font_color() const { return color_; }
    void set_font_color(const QColor& c);
    int get_outline_size() const { return outline_; }
    void set_outline_size(int px);
    QColor get_outline_color() const { return outline_color_; }
    void set_outline_color(const QColor& c);
    Align get_align() const { return align_; }
    void set_align(Align a);
    Align get_valign() const { return valign_; }
    void set_valign(Align a);
    bool is_autowrap() const { return autowrap_; }
    void set_autowrap(bool b);

    QFont font() const;
    // The laid-out lines and the size of the text block (wrapped at the width when autowrap is on).
    QStringList get_lines() const;
    int get_line_count() const { return int(get_lines().size()); }
    QSizeF get_text_size() const;
    // Grows the label to hold its text (without wrapping).
    void fit_to_text();

    void draw(QPainter& painter) override;

    // Paints text in a box as a label does; shared by the widgets that carry text.
    static void paint_text(QPainter& p, const QRectF& box, const QStringList& lines, const QFont& font,
                           const QColor& color, int outline, const QColor& outline_color, Align h, Align v);
    static QStringList layout_lines(const QString& text, const QFont& font, double width, bool wrap);

private:
    int get_align_int() const { return int(align_); }
    void set_align_int(int a) { set_align(Align(std::clamp(a, 0, 2))); }
    int get_valign_int() const { return int(valign_); }
    void set_valign_int(int a) { set_valign(Align(std::clamp(a, 0, 2))); }
    void text_changed();

    QString text_;
    QString family_ = DEFAULT_FONT;
    int font_size_ = 28;
    bool bold_ = false;
    QColor color_{0xe8, 0xd9, 0xb5};
    int outline_ = 0;
    QColor outline_color_{0x14, 0x11, 0x0f};
    Align align_ = Align::Begin;
    Align valign_ = Align::Begin;
    bool autowrap_ = false;
    std::shared_ptr<Picture> picture_;
};

}  // namespace engine
