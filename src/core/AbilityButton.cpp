/*
 * Builds a picture button whose glow sprite is driven by looping animations named after abilities.
 * The constructor makes the sprite, the player with a RESET and one pulse for each tinted ability,
 * and the press sound; set_ability picks which pulse hovering plays. Drawing shrinks the whole
 * button while it is pressed and lays the text over the picture.
 */
#include "core/AbilityButton.h"

#include <QPainter>

#include "core/Global.h"
#include "core/UiArt.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Label.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"

namespace core {

GLOAM_REGISTER_CLASS(AbilityButton, "ability");
GLOAM_REGISTER_SCENE("Global/GUI/GUIButton/AbilityButton", AbilityButton);

namespace {
// The three ability groups glow in their own colours; anything else in gold.
struct Tint {
    const char* ability;
    QColor colour;
};
const Tint TINTS[] = {{"strength", QColor(0xff, 0x8a, 0x4a)},
                      {"agility", QColor(0x9a, 0xe0, 0x6a)},
                      {"intellect", QColor(0x7a, 0xb8, 0xff)}};
const QColor GOLD_GLOW(0xff, 0xd0, 0x4a);
}  // namespace

AbilityButton::AbilityButton() {
    set_name(QStringLiteral("AbilityButton"));
    set_size(QSizeF(SIZE, SIZE));
    set_picture(State::Normal, engine::Picture::load(QLatin1String(ui_art::ABILITY)));
    set_font_size(30);

    glow_ = new engine::Sprite;
    glow_->set_name(QStringLiteral("Glow"));
    glow_->set_texture_path(QLatin1String(ui_art::ABILITY_GLOW));
    glow_->set_position(QPointF(SIZE / 2, SIZE / 2));
    glow_->set_modulate(QColor(255, 255, 255, 0));
    add_child(glow_);

    anim_ = new engine::AnimationPlayer;
    anim_->set_name(QStringLiteral("animGlow"));
    add_child(anim_);
    // RESET takes the glow back to fully transparent white, the state it was built in.
    engine::Animation reset;
    reset.set_name(QStringLiteral("RESET"));
    reset.set_length(0.05);
    const int t = reset.add_property_track(QStringLiteral("Glow"), "modulate");
    reset.add_key(t, 0.0, QColor(255, 255, 255, 0));
    anim_->add_animation(reset);
    for (const Tint& tint : TINTS) add_pulse(QLatin1String(tint.ability), tint.colour);

    sfx_ = new engine::AudioPlayer;
    sfx_->set_name(QStringLiteral("ButtonSFX"));
    sfx_->set_stream(ui_art::sound("button_press"));
    sfx_->set_bus(QStringLiteral("SFX"));
    add_child(sfx_);
    // The sound goes through Global when there is one and is played directly otherwise.
    connect(this, &Button::button_down, this, [this] {
        if (Global* g = Global::of(this))
            g->sfx_request(sfx_);
        else
            sfx_->play();
    });
}

void AbilityButton::add_pulse(const QString& name, const QColor& colour) {
    engine::Animation a;
    a.set_name(name);
    a.set_length(PULSE_SECONDS);
    a.set_loop(true);
    const int t = a.add_property_track(QStringLiteral("Glow"), "modulate");
    QColor full = colour, dim = colour, none = colour;
    dim.setAlphaF(0.45f);
    none.setAlphaF(0.0f);
    // The first key is the same colour at alpha 0, so the fade-in up to 0.25 s changes only the
    // opacity.
    a.add_key(t, 0.0, none);
    a.add_key(t, 0.25, full);
    a.add_key(t, 0.75, dim);
    a.add_key(t, PULSE_SECONDS, full);
    anim_->add_animation(a);
}

void AbilityButton::set_ability(const QString& ability) {
    ability_ = ability;
    // An animation is added once per name; setting the same ability again finds it there.
    if (!ability.isEmpty() && !anim_->has_animation(ability)) add_pulse(ability, GOLD_GLOW);
}

void AbilityButton::reset_anim() {
    anim_->stop();
    anim_->play(QStringLiteral("RESET"));
}

void AbilityButton::_mouse_entered() {
    Button::_mouse_entered();
    if (!is_disabled() && !ability_.isEmpty()) anim_->play(ability_);
}

void AbilityButton::_mouse_exited() {
    Button::_mouse_exited();
    // While the button is disabled, leaving it does not stop the glow; reset_anim has to be called
    // for that.
    if (!is_disabled()) reset_anim();
}

void AbilityButton::draw(QPainter& painter) {
    const QSizeF size = get_size();
    const bool down = get_draw_state() == State::Pressed;
    painter.save();
    if (down) {
        // Shrinking to 0.94 leaves 6% free: at a size of 160 the shift of 4.8 centres it across,
        // while 6.4 down leaves 3.2 below, so it looks pushed in.
        painter.translate(size.width() * 0.03, size.height() * 0.04);
        painter.scale(0.94, 0.94);
    }
    // The picture is drawn inside the same transform, so it and the text move together.
    engine::Button::draw(painter);
    if (!get_text().isEmpty()) {
        // The choice's word on the stone, in parchment with a dark outline.
        QFont f;
        f.setFamilies({QStringLiteral("EB Garamond"), QStringLiteral("DejaVu Serif")});
        f.setPixelSize(get_font_size());
        f.setBold(true);
        // The text gets the middle 72% of the width: at 160, from 22.4 to 137.6.
        const QRectF box(size.width() * 0.14, 0, size.width() * 0.72, size.height());
        const QColor ink = is_disabled()  ? QColor(0x80, 0x78, 0x6c)
                           : is_hovered() ? QColor(0xff, 0xf5, 0xae)
                                          : QColor(0xe8, 0xd9, 0xb5);
        engine::Label::paint_text(painter, box, engine::Label::layout_lines(get_text(), f, box.width(), true),
                                  f, ink, 2, QColor(0x14, 0x11, 0x0f), engine::Label::Align::Center,
                                  engine::Label::Align::Center);
    }
    painter.restore();
}

}  // namespace core
