/*
 * Sets up the defeat variant of the shared end screen and registers it under its scene path.
 */
#include "board/Defeat.h"

#include "engine/AudioPlayer.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"

namespace board {

GLOAM_REGISTER_CLASS(Defeat);
GLOAM_REGISTER_SCENE("GameBoard/Defeat", Defeat);

Defeat::Defeat() : EndScreen(false) {
    set_name(QStringLiteral("Defeat"));
    add_background(QStringLiteral("assets/art/ui/end/defeat_background.svg"));
    // Only assigns the track, if there is a player; this constructor does not start it.
    if (engine::AudioPlayer* m = music())
        m->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/defeat_dirge.wav"));
}

}  // namespace board
