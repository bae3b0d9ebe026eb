#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>

#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace engine {
class AnimationPlayer;
}

namespace heroes {

class Skeleton;

// A hero's animated figure: a cut-out rig of body parts moved by its "AnimationPlayer", with a
// "Skeleton" that stays hidden until the death burns the body away around it. The parts, colours,
// animations and sound cues come from a figure file (data/figures/<figure>.json) on a shared rig.
//
// The strike animations call attack() at the hit; sound cues call play() with the name of a sound
// child. Body parts draw with the figure's material (except nodes in group "noMaterial"), so a
// burn set on the figure takes the whole body, while the skeleton keeps its own.
class Animated : public engine::CanvasItem {
    Q_OBJECT
    Q_PROPERTY(QString figure READ get_figure WRITE set_figure)
    Q_PROPERTY(QString death_stance MEMBER death_stance)
    Q_PROPERTY(QString collapse_anim MEMBER collapse_anim)

public:
    static constexpr double BURN_SECONDS = 1.5;
    static constexpr double COLLAPSE_AFTER = 1.0;
    static constexpr double DEATH_STANCE_WAIT = 0.5;
    // A sound cue is heard this long after it is reached.
    static constexpr double SOUND_DELAY = 0.5;

    Animated();
    ~Animated() override;

    QString death_stance = QStringLiteral("DeathStance");
    QString collapse_anim = QStringLiteral("Collapse");

    // Builds the rig, parts, animations and sounds from the named figure file; a missing or
    // broken file is reported and leaves the figure as it was.
    QString get_figure() const { return figure_; }
    void set_figure(const QString& name);

    engine::AnimationPlayer* anim_player() const;
    Skeleton* skeleton() const;

    // Called by the strike animations at the hit.
    Q_INVOKABLE void attack();
    // A sound cue: the child sound node `sfx`, heard SOUND_DELAY after the cue whatever the
    // audio latency; then `backstab`.
    Q_INVOKABLE engine::Task<> play(QString sfx);
    Q_INVOKABLE engine::Task<> deathStance();
    // Completes once the skeleton has collapsed.
    Q_INVOKABLE engine::Task<> death_animation();

signals:
    void attack_done();
    void backstab();

protected:
    void _enter_tree() override;

private:
    QString figure_;
};

}  // namespace heroes
