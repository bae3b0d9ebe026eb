/*
 * Builds a panel from a nine-patch back, a wrapped label and two buttons, with a height that
 * follows the text. The buttons, the ui_cancel action and outside calls to confirm or cancel all
 * end in answer(), which lets only the first through. Setting the text redoes the layout, but
 * centring happens only in _ready, so the text belongs before that.
 */
#include "frontend/ConfirmDialog.h"

#include <algorithm>

#include "core/GuiButton.h"
#include "core/UiArt.h"
#include "engine/GameView.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/SceneRegistry.h"

namespace frontend {

GLOAM_REGISTER_CLASS(ConfirmDialog, "dialog_text");
GLOAM_REGISTER_SCENE("GameMenu/ConfirmDialog", ConfirmDialog);

namespace {
constexpr double PAD = 72, BUTTON_W = 220, BUTTON_H = 64, GAP = 36;
}

ConfirmDialog::ConfirmDialog() {
    set_name(QStringLiteral("ConfirmDialog"));
    set_z_index(Z_ORDER);
    back_ = new engine::NinePatch;
    back_->set_name(QStringLiteral("Back"));
    back_->set_texture_path(QLatin1String(core::ui_art::SHEET));
    const double m = core::ui_art::SHEET_MARGIN;
    back_->set_patch_margins(QMarginsF(m, m, m, m));
    back_->set_mouse_filter(MouseFilter::Ignore);
    add_child(back_);
    label_ = new engine::Label;
    label_->set_name(QStringLiteral("Text"));
    label_->set_font_family(QStringLiteral("EB Garamond"));
    label_->set_font_size(36);
    label_->set_font_color(QColor(0x2b, 0x1d, 0x12));
    label_->set_autowrap(true);
    label_->set_align(engine::Label::Align::Center);
    label_->set_mouse_filter(MouseFilter::Ignore);
    add_child(label_);
    auto button = [this](const char* name, const char* text) {
        auto* b = new core::GuiButton;
        b->set_name(QLatin1String(name));
        b->set_text(QLatin1String(text));
        b->set_size(QSizeF(BUTTON_W, BUTTON_H));
        add_child(b);
        return b;
    };
    ok_ = button("OK", "Yes");
    cancel_ = button("Cancel", "No");
    connect(ok_, &engine::Button::pressed, this, &ConfirmDialog::confirm);
    connect(cancel_, &engine::Button::pressed, this, &ConfirmDialog::cancel);
    relayout();
}

void ConfirmDialog::set_dialog_text(const QString& text) {
    text_ = text;
    label_->set_text(text);
    relayout();
}

// The width is set before measuring because the height of wrapped text depends on it. A 44-high
// line needs 72 + 44 + 36 + 64 + 72 = 288, which MIN_HEIGHT raises to 340, leaving the label 96; a
// 200-high text gives 444 and the label exactly 200.
void ConfirmDialog::relayout() {
    const double inner = WIDTH - 2 * PAD;
    label_->set_position(QPointF(PAD, PAD));
    label_->set_size(QSizeF(inner, 0));
    const double text_h = std::max(label_->get_text_size().height(), 44.0);
    label_->set_size(QSizeF(inner, text_h));
    const double h = std::max(MIN_HEIGHT, PAD + text_h + GAP + BUTTON_H + PAD);
    // A short question sits in the middle of the room above the answers.
    label_->set_size(QSizeF(inner, h - 2 * PAD - GAP - BUTTON_H));
    label_->set_valign(engine::Label::Align::Center);
    set_size(QSizeF(WIDTH, h));
    back_->set_size(get_size());
    const double y = h - PAD - BUTTON_H;
    // The 20 on either side of the middle makes a gap of 40: the buttons span 140 to 360 and 400
    // to 620, leaving 140 at both edges.
    ok_->set_position(QPointF(WIDTH / 2 - BUTTON_W - 20, y));
    cancel_->set_position(QPointF(WIDTH / 2 + 20, y));
}

void ConfirmDialog::_ready() {
    set_position(QPointF((engine::GameView::DESIGN_WIDTH - get_size().width()) / 2,
                         (engine::GameView::DESIGN_HEIGHT - get_size().height()) / 2));
    show();
}

// The menu key answers no, as closing a window would.
void ConfirmDialog::_unhandled_input(engine::InputEvent& event) {
    // A hidden dialog leaves the action unhandled for others.
    if (event.is_action_pressed(QStringLiteral("ui_cancel")) && is_visible()) {
        event.set_handled();
        cancel();
    }
}

void ConfirmDialog::answer(bool yes) {
    if (answered_) return;
    // Set before the signal goes out, so a handler of done() that calls confirm() or cancel()
    // returns at once and no second answer is sent.
    answered_ = true;
    emit done(yes);
    queue_free();
}

}  // namespace frontend
