/*
 * Ages a picture and derives its whole look from that age. The constructor builds the sprite and
 * sound player, the setters fill them, `_ready` starts the sound and turns processing on, and
 * `_process` then advances `age_` and calls `pose()`. The node queues its own freeing, so an
 * outside holder must expect it to disappear.
 */
#include "heroes/HeroEffect.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "engine/AudioPlayer.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"

namespace heroes {

GLOAM_REGISTER_CLASS(HeroEffect);
GLOAM_REGISTER_SCENE("Effects/LevelUp", HeroEffect);
GLOAM_REGISTER_SCENE("Effects/Heal", HeroEffect);
GLOAM_REGISTER_SCENE("Effects/StatGlow", HeroEffect);

HeroEffect::HeroEffect() {
    set_name(QStringLiteral("HeroEffect"));
    picture_ = new engine::Sprite;
    picture_->set_name(QStringLiteral("Picture"));
    add_child(picture_);
    player_ = new engine::AudioPlayer;
    player_->set_name(QStringLiteral("Sound"));
    player_->set_bus(QStringLiteral("SFX"));
    add_child(player_);
    // With `age_` at 0 the alpha is 0, so the picture is invisible until the first processed
    // frame.
    pose();
}

void HeroEffect::set_art(const QString& path) {
    art_ = path;
    picture_->set_texture_path(path);
}

void HeroEffect::set_sound(const QString& name) {
    sound_ = name;
    if (name.isEmpty()) return;
    player_->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/") + name +
                        QStringLiteral(".wav"));
}

void HeroEffect::_ready() {
    player_->set_volume_db(sound_db);
    if (!sound_.isEmpty()) player_->play();
    set_process(true);
}

// Swells and rises from nothing, holds, and fades out over its last half.
void HeroEffect::pose() {
    const double t = progress();
    // Cubic ease-out: at t = 0.5 it is 0.875, so the default `grow` of 0.5 gives scale 1.4375 and
    // `rise` of 60 gives y = -52.5.
    const double ease = 1.0 - std::pow(1.0 - t, 3.0);
    const double s = 1.0 + grow * ease;
    picture_->set_scale(QPointF(s, s));
    picture_->set_position(QPointF(0.0, -rise * ease));
    QColor c = picture_->get_modulate();
    const double alpha = t < 0.15 ? t / 0.15 : (t < 0.5 ? 1.0 : std::max(0.0, (1.0 - t) / 0.5));
    c.setAlphaF(float(alpha));
    picture_->set_modulate(c);
}

void HeroEffect::_process(double delta) {
    age_ += delta;
    pose();
    // The sound plays to its end even when the picture is done sooner.
    if (age_ >= duration && !player_->is_playing()) {
        set_process(false);
        queue_free();
    }
}

}  // namespace heroes
