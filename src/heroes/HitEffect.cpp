/*
 * Turns a table of blow kinds into ready-made animations on one shared player. The constructor
 * creates the sound node and the animation player first, then calls `add_effect` for each row,
 * which adds a sprite and registers an animation that drives it. Nothing plays by itself: a caller
 * picks a name from `effect_names()` and plays it through `player()`. Tracks find their targets by
 * node name, so renaming a node means renaming its track.
 */
#include "heroes/HitEffect.h"

#include <QColor>

#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"

namespace heroes {

GLOAM_REGISTER_CLASS(HitEffect);
GLOAM_REGISTER_SCENE("Global/GUI/Attack", HitEffect);

namespace {

// A row is all a new kind needs: its `name` becomes the animation name and, except for Impact, the
// sprite's node name, so names must be unique and must not clash with "Sound", "AnimationPlayer"
// or "Burst".
struct Kind {
    const char* name;
    const char* art;    // under assets/art/
    const char* sound;  // generated sound, "" for none
    double spin;        // degrees the burst turns while it swells
};

// The heroes' weapons, the monsters' blows and the effects cards name.
const Kind KINDS[] = {
    {"Impact", "ui/damage/impact.svg", "hit_crush", 0},
    {"Slash", "effects/hits/slash.svg", "hit_slash", 8},
    {"Cut", "effects/hits/cut.svg", "hit_slash", 6},
    {"Stab", "effects/hits/stab.svg", "hit_pierce", 0},
    {"Pierce", "effects/hits/pierce.svg", "hit_pierce", 0},
    {"Arrow", "effects/hits/arrow.svg", "hit_pierce", 0},
    {"Strike", "effects/hits/strike.svg", "hit_crush", 15},
    {"Crush", "effects/hits/crush.svg", "hit_crush", 0},
    {"Arcane", "effects/hits/arcane.svg", "hit_arcane", 45},
    {"Fire", "effects/hits/fire.svg", "hit_arcane", 0},
    {"Lightning2", "effects/hits/lightning.svg", "hit_arcane", 0},
    {"Claw", "effects/hits/claw.svg", "hit_claw", 0},
    {"Bite", "effects/hits/bite.svg", "hit_claw", 0},
};

}  // namespace

QStringList HitEffect::effect_names() {
    QStringList out;
    for (const Kind& k : KINDS) out << QLatin1String(k.name);
    return out;
}

HitEffect::HitEffect() {
    sound_ = new engine::AudioPlayer;
    // The sound tracks in `add_effect` address this node by this exact name.
    sound_->set_name(QStringLiteral("Sound"));
    sound_->set_bus(QStringLiteral("SFX"));
    add_child(sound_);
    player_ = new engine::AnimationPlayer;
    player_->set_name(QStringLiteral("AnimationPlayer"));
    add_child(player_);
    for (const Kind& k : KINDS)
        add_effect(QLatin1String(k.name), QLatin1String(k.art), QLatin1String(k.sound), k.spin);
}

void HitEffect::add_effect(const QString& name, const QString& art, const QString& sound, double spin) {
    // The plain burst keeps its old node name; the others are named after their effect.
    const QString node = name == QLatin1String("Impact") ? QStringLiteral("Burst") : name;
    auto* burst = new engine::Sprite(engine::Picture::load(QStringLiteral("assets/art/") + art));
    burst->set_name(node);
    burst->set_centered(true);
    // Fully transparent at rest, because the sprites of all kinds sit on the effect together and
    // only the one being played should show.
    burst->set_modulate(QColor(255, 255, 255, 0));
    add_child(burst);

    engine::Animation a(name, LENGTH);
    const int scale = a.add_property_track(node, "scale");
    // A fast swell to 1.1 in the first 0.12, then a slow drift to 1.3 over the remaining 0.33.
    a.add_key(scale, 0.0, QPointF(0.35, 0.35));
    a.add_key(scale, 0.12, QPointF(1.1, 1.1));
    a.add_key(scale, LENGTH, QPointF(1.3, 1.3));
    const int fade = a.add_property_track(node, "modulate");
    a.add_key(fade, 0.0, QColor(255, 255, 255, 255));
    // Still about 92% opaque here (235 of 255), so nearly all the fading falls between 0.15 and
    // the end at 0.45.
    a.add_key(fade, 0.15, QColor(255, 255, 255, 235));
    a.add_key(fade, LENGTH, QColor(255, 255, 255, 0));
    if (spin != 0) {
        const int turn = a.add_property_track(node, "rotation_degrees");
        // The turn is centred on the upright position: a spin of 45 runs from -22.5 to 22.5
        // degrees. A spin of 0 gets no track at all.
        a.add_key(turn, 0.0, -spin / 2);
        a.add_key(turn, LENGTH, spin / 2);
    }
    if (!sound.isEmpty()) {
        const int sfx = a.add_sound_track(QStringLiteral("Sound"));
        a.add_sound(sfx, 0.0, engine::Storage::generated_dir() + QStringLiteral("/sound/") + sound + QStringLiteral(".wav"));
    }
    player_->add_animation(a);
}

}  // namespace heroes
