#include "SaveFixtures.h"

#include "engine/SceneRegistry.h"

namespace save_fixtures {

GLOAM_REGISTER_CLASS(Card, "title", "charges");
GLOAM_REGISTER_CLASS(StopCard);
GLOAM_REGISTER_CLASS(Hero, "strength", "maproom");
GLOAM_REGISTER_CLASS(MapRoom, "colour", "persistent");
GLOAM_REGISTER_SCENE("TestSave/Potion", Card);
GLOAM_REGISTER_SCENE("TestSave/Sword", Card);
GLOAM_REGISTER_SCENE("TestSave/Trader", Card);
GLOAM_REGISTER_SCENE("TestSave/Gem", StopCard);
GLOAM_REGISTER_SCENE("TestSave/MapCard", Card);
GLOAM_REGISTER_SCENE("TestSave/Hero", Hero);
GLOAM_REGISTER_CLASS(Board);
GLOAM_REGISTER_SCENE("TestSave/Board", Board);

Hero::Hero() {
    auto* inv = new engine::Node;
    inv->set_name(QStringLiteral("Inventory"));
    add_child(inv);
}

}  // namespace save_fixtures
