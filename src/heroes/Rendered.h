#pragma once
#include <QMetaObject>
#include <QPointer>

#include "engine/CanvasItem.h"

namespace engine {
class AnimationPlayer;
}

namespace heroes {

// The control a hero's figure is drawn in (through its sub-viewport). It notes in the log every
// celebration its figure starts, whether it loops: a looping cheer never ends the check's wait.
class Rendered : public engine::Control {
    Q_OBJECT
public:
    Rendered();
    // Follows the figure's animation player (the latest one given).
    void watch(engine::AnimationPlayer* player);
    // Whether an animation's name holds the letters of "Celebrate" in order.
    static bool is_celebration(const QString& animation);

private:
    QPointer<engine::AnimationPlayer> watched_;
    QMetaObject::Connection connection_;
};

}  // namespace heroes
