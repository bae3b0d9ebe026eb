#pragma once
#include <QStringList>
#include <array>

#include "board/EndScreen.h"

namespace engine {
class AnimationPlayer;
class Control;
}  // namespace engine

namespace heroes {
class Hero;
}

namespace board {

// The victory screen, "/root/Win": the surviving heroes celebrate on their places while the
// score panel counts up the game.
class Win : public EndScreen {
    Q_OBJECT

public:
    static constexpr double FADE_IN = 1.0;
    static constexpr double FIGURE_FADE = 1.0;
    // Celebrations in order of preference.
    static const QStringList anims;
    // The figure's scale by party place.
    static constexpr std::array<double, 4> hsc{0.4, 0.35, 0.33, 0.3};

    Win();

    engine::Control* marker(int place) const;
    Q_INVOKABLE void place_animated_heroes();
    // The figure's player and the first celebration it has; null / empty when it has none.
    static engine::AnimationPlayer* celebration_player(const heroes::Hero* hero, QString* anim = nullptr);

protected:
    void before_record() override;
    void after_record() override { place_animated_heroes(); }
    void fade_hero(engine::Node* hero) override;
    void on_panel_finished() override;
    double fade_in_seconds() const override { return FADE_IN; }
};

}  // namespace board
