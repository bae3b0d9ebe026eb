#include "core/ScrollPopupAccept.h"

#include <algorithm>

#include "core/GuiButton.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/SceneRegistry.h"

namespace core {

GLOAM_REGISTER_CLASS(ScrollPopupAccept);
GLOAM_REGISTER_SCENE("Global/GUI/ScrollPopupAccept", ScrollPopupAccept);

ScrollPopupAccept::ScrollPopupAccept() {
    set_name(QStringLiteral("ScrollPopupAccept"));
    close_ = new GuiButton;
    close_->set_name(QStringLiteral("Close"));
    close_->set_text(QStringLiteral("Accept"));
    close_->set_size(QSizeF(BUTTON_W, BUTTON_H));
    body()->add_child(close_);
    track_hover(close_);
    // A question over its answer: both centred on the parchment.
    label()->set_align(engine::Label::Align::Center);
    // A release over the button: sliding off it first lets the player change their mind.
    connect(close_, &engine::Button::pressed, this, &ScrollPopup::_on_Close_released);
    relayout();
}

void ScrollPopupAccept::relayout() {
    if (!close_) {
        ScrollPopup::relayout();
        return;
    }
    const QSizeF text = label()->get_size();
    const double inner = std::max(text.width(), BUTTON_W);
    label()->set_size(QSizeF(inner, text.height()));
    body()->set_size(QSizeF(inner + 2 * PAD_X, text.height() + GAP + BUTTON_H + 2 * PAD_Y));
    close_->set_position(QPointF(PAD_X + (inner - BUTTON_W) / 2, PAD_Y + text.height() + GAP));
    set_unroll(get_unroll());
}

}  // namespace core
