/*
 * Shows a long text one window of lines at a time on a parchment. The text is kept split into
 * lines, and a first-line index picks the slice handed to the label; input moves that index or
 * hides the popup, and hiding queues it for deletion. The size is measured only on entering the
 * tree, so the text has to be set before that and centring has to come after it.
 */
#include "core/TextPopup.h"

#include <QFontMetricsF>
#include <algorithm>

#include "core/UiArt.h"
#include "engine/GameView.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/SceneRegistry.h"

namespace core {

GLOAM_REGISTER_CLASS(TextPopup, "align_end");
GLOAM_REGISTER_SCENE("Global/GUI/TextPopup", TextPopup);

TextPopup::TextPopup() {
    set_name(QStringLiteral("TextPopup"));
    back_ = new engine::NinePatch;
    back_->set_name(QStringLiteral("Back"));
    back_->set_texture_path(QLatin1String(ui_art::SHEET));
    const double m = ui_art::SHEET_MARGIN;
    back_->set_patch_margins(QMarginsF(m, m, m, m));
    back_->set_mouse_filter(MouseFilter::Ignore);
    add_child(back_);
    auto* mc = new engine::Control;
    mc->set_name(QStringLiteral("MC"));
    mc->set_mouse_filter(MouseFilter::Ignore);
    mc->set_position(QPointF(MARGIN_X / 2, MARGIN_Y / 2));
    add_child(mc);
    text_ = new engine::Label;
    text_->set_name(QStringLiteral("Text"));
    text_->set_font_family(QStringLiteral("EB Garamond"));
    text_->set_font_size(26);
    text_->set_font_color(QColor(0x3a, 0x24, 0x12));
    text_->set_mouse_filter(MouseFilter::Ignore);
    mc->add_child(text_);
    connect(this, &CanvasItem::visibility_changed, this, [this] {
        // The check keeps a change to visible from freeing the popup.
        if (!is_visible()) queue_free();
    });
}

void TextPopup::set_text(const QString& text) {
    lines_ = text.split(QLatin1Char('\n'));
    // A shorter text pulls the index back: at index 30, a new text of 25 lines leaves 25 - 20 = 5.
    first_ = std::clamp(first_, 0, last_first());
    show_page();
}

double TextPopup::line_height() const {
    QFont f(text_->get_font_family());
    f.setPixelSize(text_->get_font_size());
    return QFontMetricsF(f).lineSpacing();
}

void TextPopup::show_page() {
    text_->set_text(lines_.mid(first_, VISIBLE_LINES).join(QLatin1Char('\n')));
}

void TextPopup::scroll_up() {
    if (first_ == 0) return;
    --first_;
    show_page();
}

void TextPopup::scroll_down() {
    if (first_ >= last_first()) return;
    ++first_;
    show_page();
}

void TextPopup::_enter_tree() {
    set_z_index(Z_ORDER);
    // With 50 lines this starts at index 30, so the last 20 show; it has to come before show_page.
    if (align_end) first_ = last_first();
    show_page();
    // Sized for a full page so that scrolling never resizes it.
    const int shown = std::min(line_count(), int(VISIBLE_LINES));
    QFont f(text_->get_font_family());
    f.setPixelSize(text_->get_font_size());
    double width = 0;
    // Every line is measured, not just the visible page, so a wide line scrolled in later still
    // fits.
    for (const QString& l : lines_) width = std::max(width, QFontMetricsF(f).horizontalAdvance(l));
    const QSizeF text_size(width + 4, shown * line_height());
    text_->set_size(text_size);
    set_size(QSizeF(text_size.width() + MARGIN_X, text_size.height() + MARGIN_Y));
    back_->set_size(get_size());
}

void TextPopup::_unhandled_input(engine::InputEvent& event) {
    if (is_visible() && event.is_action_pressed(QStringLiteral("ui_cancel"))) {
        event.set_handled();
        hide();
    }
}

void TextPopup::popup_centered() {
    set_position(QPointF((engine::GameView::DESIGN_WIDTH - get_size().width()) / 2,
                         (engine::GameView::DESIGN_HEIGHT - get_size().height()) / 2));
    show();
}

void TextPopup::_gui_input(engine::InputEvent& event) {
    using T = engine::InputEvent::Type;
    if (event.type == T::MouseButton && event.button == Qt::NoButton && event.wheel_steps != 0) {
        // Extra steps at either end do nothing, since both scroll methods stop there.
        for (int i = 0; i < std::abs(event.wheel_steps); ++i)
            event.wheel_steps > 0 ? scroll_up() : scroll_down();
        event.set_handled();
    } else if (event.type == T::Drag) {
        // Any drag counts, even one too short to move a line, so the release that ends it leaves
        // the popup open.
        dragged_ = true;
        // Pulling the text down reveals earlier lines, as on a phone.
        drag_length += event.relative.y();
        const double h = line_height();
        // Whole lines are taken off and the rest carries over to the next event: with a line
        // height of 30, a pull of 70 scrolls twice and keeps 10.
        while (drag_length > h) {
            scroll_up();
            drag_length -= h;
        }
        while (drag_length < -h) {
            scroll_down();
            drag_length += h;
        }
        event.set_handled();
    } else if (event.type == T::MouseButton && event.button == Qt::LeftButton && event.pressed) {
        dragged_ = false;
    } else if (event.type == T::MouseButton && event.button == Qt::LeftButton && !event.pressed) {
        drag_length = 0;
        // A click that scrolled nothing puts the text away: the player is done reading.
        if (!dragged_) hide();
    }
}

}  // namespace core
