/*
 * Registers an empty control named Tutorial as the scene Tutorial/Tutorial.
 */
#include "frontend/Tutorial.h"

#include "engine/SceneRegistry.h"

namespace frontend {

GLOAM_REGISTER_CLASS(Tutorial);
GLOAM_REGISTER_SCENE("Tutorial/Tutorial", Tutorial);

Tutorial::Tutorial() {
    set_name(QStringLiteral("Tutorial"));
}

}  // namespace frontend
