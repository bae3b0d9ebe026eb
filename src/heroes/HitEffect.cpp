#include "heroes/HitEffect.h"

#include <QColor>

#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"

namespace heroes {

GLOAM_REGISTER_CLASS(HitEffect);
GLOAM_REGISTER_SCENE("Global/GUI/Attack", HitEffect);

HitEffect::HitEffect() {
    auto* burst =
        new engine::Sprite(engine::Picture::load(QStringLiteral("assets/art/ui/damage/impact.svg")));
    burst->set_name(QStringLiteral("Burst"));
    burst->set_centered(true);
    burst->set_modulate(QColor(255, 255, 255, 0));
    add_child(burst);

    player_ = new engine::AnimationPlayer;
    player_->set_name(QStringLiteral("AnimationPlayer"));
    add_child(player_);
    engine::Animation impact(QStringLiteral("Impact"), LENGTH);
    const int scale = impact.add_property_track(QStringLiteral("Burst"), "scale");
    impact.add_key(scale, 0.0, QPointF(0.35, 0.35));
    impact.add_key(scale, 0.12, QPointF(1.1, 1.1));
    impact.add_key(scale, LENGTH, QPointF(1.3, 1.3));
    const int fade = impact.add_property_track(QStringLiteral("Burst"), "modulate");
    impact.add_key(fade, 0.0, QColor(255, 255, 255, 255));
    impact.add_key(fade, 0.15, QColor(255, 255, 255, 235));
    impact.add_key(fade, LENGTH, QColor(255, 255, 255, 0));
    player_->add_animation(impact);
}

}  // namespace heroes
