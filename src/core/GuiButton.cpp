/*
 * Builds a button that owns its two sound players as child nodes and passes them to the global
 * object on hover and press; without a global object it stays silent.
 */
#include "core/GuiButton.h"

#include "core/Global.h"
#include "core/UiArt.h"
#include "engine/AudioPlayer.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"

namespace core {

GLOAM_REGISTER_CLASS(GuiButton);
GLOAM_REGISTER_SCENE("Global/GUI/GUIButton/GuiButton", GuiButton);

GuiButton::GuiButton() {
    hover_ = new engine::AudioPlayer;
    hover_->set_name(QStringLiteral("HoverSFX"));
    hover_->set_stream(ui_art::sound("hover"));
    hover_->set_bus(QStringLiteral("SFX"));
    add_child(hover_);
    click_ = new engine::AudioPlayer;
    click_->set_name(QStringLiteral("ButtonSFX"));
    click_->set_stream(ui_art::sound("button_press"));
    click_->set_bus(QStringLiteral("SFX"));
    add_child(click_);
    connect(this, &Button::button_down, this, [this] { play(click_); });
}

void GuiButton::_enter_tree() {
    // Done on entering the tree because name and text are usually set after construction.
    if (get_text().isEmpty()) set_text(get_name());
}

void GuiButton::_mouse_entered() {
    Button::_mouse_entered();
    // A disabled button still gets the base class's hover handling.
    if (!is_disabled()) play(hover_);
}

void GuiButton::play(engine::AudioPlayer* sfx) {
    if (Global* g = Global::of(this)) g->sfx_request(sfx);
}

}  // namespace core
