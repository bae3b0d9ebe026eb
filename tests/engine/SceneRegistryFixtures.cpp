/*
 * Lists the property names registered for each fixture class, ties three scene paths to two
 * classes, and names the source folder that holds their descriptions.
 */
#include "SceneRegistryFixtures.h"

#include "engine/SceneRegistry.h"

namespace fixtures {

QString test_scene_dir() { return QStringLiteral(GLOAM_SOURCE_DATA_DIR "/tests/data/scenes"); }

}  // namespace fixtures

GLOAM_REGISTER_CLASS(fixtures::Widget, "title", "hp", "big", "weight", "opened", "tint", "area", "tags", "kind",
                     "counter", "record");
GLOAM_REGISTER_CLASS(fixtures::Chest, "gold");
GLOAM_REGISTER_SCENE("Test/Widget", fixtures::Widget);
GLOAM_REGISTER_SCENE("Test/Chest", fixtures::Chest);
GLOAM_REGISTER_SCENE("Test/Plain", fixtures::Widget);
