#pragma once
#include <QString>
#include <QStringList>

#include "engine/CanvasItem.h"

namespace engine {
class AnimationPlayer;
class AudioPlayer;
}  // namespace engine

namespace heroes {

// The flash of a blow landing on a hero or a monster card ("Global/GUI/Attack"): a burst that
// swells and fades, with the sound of that kind of blow. Its player holds one animation per kind:
// "Impact" (the plain one), the heroes' weapons, the monsters' attacks and the effects cards name.
class HitEffect : public engine::CanvasItem {
    Q_OBJECT
public:
    static constexpr double LENGTH = 0.45;
    static constexpr double SIZE = 320;
    HitEffect();
    engine::AnimationPlayer* player() const { return player_; }
    engine::AudioPlayer* sound() const { return sound_; }
    // The names of the effects it can play.
    static QStringList effect_names();

private:
    void add_effect(const QString& name, const QString& art, const QString& sound, double spin);
    engine::AnimationPlayer* player_ = nullptr;
    engine::AudioPlayer* sound_ = nullptr;
};

}  // namespace heroes
