/*
 * Builds a fixed backdrop with one scaled figure on it and turns a left press into a two-stage
 * animation. The constructor adds the figure under a node name that `figure()` later looks up, so
 * the two strings must stay equal. `play_death()` awaits the stance before it starts the burn.
 */
#include "heroes/HeroHallway.h"

#include <QPointer>

#include "engine/InputEvent.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "heroes/Animated.h"

namespace heroes {

GLOAM_REGISTER_CLASS(HeroHallway);
GLOAM_REGISTER_SCENE("Heroes/HeroesAnimated/HeroHallway", HeroHallway);

namespace {
// The figure's offsets scale with it: 240 * 1.4 = 336 and 600 * 1.4 = 840, which puts its origin
// at (624, 160) in the 1920 by 1080 panel.
constexpr double FIGURE_SCALE = 1.4;
}

HeroHallway::HeroHallway() {
    set_name(QStringLiteral("HeroHallway"));
    set_size(QSizeF(WIDTH, HEIGHT));
    auto* back = new engine::Sprite;
    back->set_name(QStringLiteral("Backdrop"));
    back->set_centered(false);
    back->set_texture_path(QStringLiteral("assets/art/heroes/figures/hallway.svg"));
    add_child(back);
    auto* fig = new Animated;
    fig->set_name(QStringLiteral("Aristocrat2"));
    fig->set_figure(QStringLiteral("aristocrat"));
    fig->set_scale(QPointF(FIGURE_SCALE, FIGURE_SCALE));
    // The figure's feet on the hallway floor, in the middle.
    fig->set_position(QPointF(WIDTH / 2.0 - 240.0 * FIGURE_SCALE, HEIGHT - 80.0 - 600.0 * FIGURE_SCALE));
    add_child(fig);
}

Animated* HeroHallway::figure() const {
    return qobject_cast<Animated*>(get_node_or_null(QStringLiteral("Aristocrat2")));
}

engine::Task<> HeroHallway::play_death() {
    // A weak pointer, because the figure may be freed while the coroutine is suspended; it is
    // tested again before the burn starts.
    const QPointer<Animated> fig = figure();
    if (!fig) co_return;
    const engine::Task<> stance = fig->deathStance();
    const bool stood = co_await engine::try_await(stance);
    if (!stood || !fig) co_return;
    const engine::Task<> burn = fig->death_animation();
    const bool burnt = co_await engine::try_await(burn);
    Q_UNUSED(burnt);
}

void HeroHallway::_gui_input(engine::InputEvent& event) {
    if (event.type == engine::InputEvent::Type::MouseButton && event.pressed &&
        event.button == Qt::LeftButton)
        play_death();
}

}  // namespace heroes
