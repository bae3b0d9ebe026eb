#pragma once
#include <QString>

#include "engine/Button.h"

namespace engine {
class AnimationPlayer;
class AudioPlayer;
class Sprite;
}  // namespace engine

namespace core {

// A picture button for an ability choice: while the pointer is over it (and it is enabled) its
// glow plays the animation named by `ability`; leaving stops it and plays "RESET". Pressing it
// plays "ButtonSFX".
class AbilityButton : public engine::Button {
    Q_OBJECT
    Q_PROPERTY(QString ability READ get_ability WRITE set_ability)

public:
    static constexpr double SIZE = 160;
    static constexpr double GLOW_SIZE = 200;
    static constexpr double PULSE_SECONDS = 1.2;

    AbilityButton();
    QString get_ability() const { return ability_; }
    // Names the glow animation; an ability without one of its own gets the warm gold pulse.
    void set_ability(const QString& ability);

    // Stops the glow and plays "RESET" (a choice is over).
    Q_INVOKABLE void reset_anim();

    engine::AnimationPlayer* anim_glow() const { return anim_; }
    engine::AudioPlayer* button_sfx() const { return sfx_; }
    engine::Sprite* glow() const { return glow_; }

    void draw(QPainter& painter) override;

protected:
    void _mouse_entered() override;
    void _mouse_exited() override;

private:
    void add_pulse(const QString& name, const QColor& colour);

    QString ability_;
    engine::AnimationPlayer* anim_ = nullptr;
    engine::AudioPlayer* sfx_ = nullptr;
    engine::Sprite* glow_ = nullptr;
};

}  // namespace core
