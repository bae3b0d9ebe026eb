#pragma once
#include <QString>

#include "engine/CanvasItem.h"

namespace engine {
class AudioPlayer;
class Sprite;
}  // namespace engine

namespace heroes {

// The short effect a hero's stat rise shows at its figure ("Effects/LevelUp", "Effects/Heal",
// "Effects/StatGlow"): a picture that swells, rises and fades, with its sound, and that frees
// itself when done. Each scene gives the art, the sound and the timing.
class HeroEffect : public engine::CanvasItem {
    Q_OBJECT
    Q_PROPERTY(QString art READ get_art WRITE set_art)
    // A generated sound by name ("xp_up"); empty for none.
    Q_PROPERTY(QString sound READ get_sound WRITE set_sound)
    Q_PROPERTY(double sound_db MEMBER sound_db)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(double rise MEMBER rise)
    Q_PROPERTY(double grow MEMBER grow)

public:
    HeroEffect();

    QString get_art() const { return art_; }
    void set_art(const QString& path);
    QString get_sound() const { return sound_; }
    void set_sound(const QString& name);
    engine::Sprite* picture() const { return picture_; }
    engine::AudioPlayer* sound_player() const { return player_; }
    // How far through its life the effect is, 0 to 1.
    double progress() const { return duration > 0 ? std::min(1.0, age_ / duration) : 1.0; }

    double sound_db = 0.0;
    double duration = 1.0;
    double rise = 60.0;
    double grow = 0.5;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void pose();

    engine::Sprite* picture_ = nullptr;
    engine::AudioPlayer* player_ = nullptr;
    QString art_, sound_;
    double age_ = 0.0;
};

}  // namespace heroes
