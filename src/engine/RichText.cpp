/*
 * Renders HTML text with inline images into a cached picture. The setters go through changed(),
 * which drops the picture, and draw() builds a new one when it is missing or the control's size
 * differs. Both drawing and height measurement lay out a fresh document through setup(), so they
 * agree on font, text and width.
 */
#include "engine/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include "engine/Label.h"
#include "engine/Picture.h"

namespace engine {

RichText::RichText() {
    set_mouse_filter(MouseFilter::Ignore);
}

void RichText::changed() {
    picture_.reset();
    queue_redraw();
}

void RichText::set_text(const QString& html) {
    text_ = html;
    changed();
}
void RichText::set_font_size(int px) {
    font_size_ = std::clamp(px, 1, 512);
    changed();
}
void RichText::set_default_color(const QColor& c) {
    color_ = c;
    changed();
}
void RichText::add_image(const QString& name, std::shared_ptr<Picture> picture) {
    images_.insert(name, std::move(picture));
    changed();
}

void RichText::setup(QTextDocument& doc, double scale) const {
    QFont f;
    f.setFamilies({Label::DEFAULT_FONT, QStringLiteral("DejaVu Serif")});
    f.setPixelSize(font_size_);
    doc.setDefaultFont(f);
    doc.setDocumentMargin(0);
    // The style sheet goes in before setHtml(), since a default style sheet does not affect text
    // already set.
    doc.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(color_.name()));
    for (auto it = images_.begin(); it != images_.end(); ++it) {
        if (!it.value() || it.value()->is_null()) continue;
        QImage img = it.value()->image(scale);
        // Marks scale image pixels as one layout unit, so a sharper image takes the same room in
        // the text.
        img.setDevicePixelRatio(scale);
        doc.addResource(QTextDocument::ImageResource, QUrl(it.key()), img);
    }
    doc.setHtml(QStringLiteral("<body>") + text_ + QStringLiteral("</body>"));
    doc.setTextWidth(get_size().width());
}

double RichText::get_content_height() const {
    QTextDocument doc;
    setup(doc, 1.0);
    return doc.size().height();
}

void RichText::draw(QPainter& painter) {
    if (text_.isEmpty() || get_size().isEmpty()) return;
    if (!picture_ || picture_->size() != get_size()) {
        const QSizeF size = get_size();
        picture_ = Picture::from_painter(
            size,
            [this, size](QPainter& p) {
                QTextDocument doc;
                // The square root of the determinant is the painter's zoom: at 2 by 2 the
                // determinant is 4, giving images at scale 2. Below 1 the scale stays at 1.
                setup(doc, std::max(1.0, std::sqrt(std::abs(p.transform().determinant()))));
                p.setClipRect(QRectF(QPointF(), size));
                doc.drawContents(&p, QRectF(QPointF(), size));
            },
            QStringLiteral("rich text"));
    }
    draw_picture(painter, *picture_, QRectF(QPointF(), get_size()));
}

}  // namespace engine
