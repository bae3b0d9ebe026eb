#pragma once
#include <QColor>
#include <QHash>
#include <memory>

#include "engine/CanvasItem.h"

class QTextDocument;

namespace engine {

class Picture;

// Formatted text: a small subset of HTML (<b>, <i>, <font color>, <br>, <img src="name">) laid out
// at the control's width. Inline images are pictures registered by name.
class RichText : public Control {
    Q_OBJECT
    Q_PROPERTY(QString text READ get_text WRITE set_text)
    Q_PROPERTY(int font_size READ get_font_size WRITE set_font_size)
    Q_PROPERTY(QColor default_color READ get_default_color WRITE set_default_color)

public:
    RichText();
    QString get_text() const { return text_; }
    void set_text(const QString& html);
    int get_font_size() const { return font_size_; }
    void set_font_size(int px);
    QColor get_default_color() const { return color_; }
    void set_default_color(const QColor& c);
    void add_image(const QString& name, std::shared_ptr<Picture> picture);
    // The height the text takes at the current width.
    double get_content_height() const;

    void draw(QPainter& painter) override;

private:
    void changed();
    void setup(QTextDocument& doc, double scale) const;
    QString text_;
    int font_size_ = 26;
    QColor color_{0x2b, 0x1d, 0x12};
    QHash<QString, std::shared_ptr<Picture>> images_;
    std::shared_ptr<Picture> picture_;
};

}  // namespace engine
