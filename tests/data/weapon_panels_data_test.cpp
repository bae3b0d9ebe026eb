// The weapons with a panel, against what their panels read: every picture of the panel is made,
// and every explanation a click asks for has its text in the card's scene.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>

#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "loot/ChoiceWeapon.h"
#include "loot/FlintlockPistol.h"
#include "support/World.h"

namespace {

using WeaponPanelData = testing_support::World;

TEST_F(WeaponPanelData, EveryPanelPictureExistsAndEveryExplanationHasItsText) {
    for (const char* name : {"board", "plus", "reroll", "accept", "damage", "xp"}) {
        const QString path = QStringLiteral("assets/art/ui/weapon_panels/%1.svg").arg(QLatin1String(name));
        EXPECT_TRUE(QFileInfo::exists(engine::Picture::resolve_path(path))) << path.toStdString();
    }
    for (const char* path : {"Global/Loot/Flail", "Global/Loot/FlameWhip"}) {
        SCOPED_TRACE(path);
        std::unique_ptr<engine::Node> node(engine::SceneRegistry::instance(QLatin1String(path)));
        auto* card = qobject_cast<loot::ChoiceWeapon*>(node.get());
        ASSERT_NE(card, nullptr);
        EXPECT_FALSE(card->panel_tip.isEmpty());
        EXPECT_FALSE(card->change_tip.isEmpty());
        EXPECT_FALSE(card->accept_tip.isEmpty());
        EXPECT_TRUE(card->is_in_group("target_Monster"));
        EXPECT_TRUE(card->property("using").isValid());  // read by name
    }
    std::unique_ptr<engine::Node> node(
        engine::SceneRegistry::instance(QStringLiteral("Global/Loot/FlintlockPistol")));
    auto* gun = qobject_cast<loot::FlintlockPistol*>(node.get());
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->title, QStringLiteral("Flintlock Pistol"));  // the printed line names it so
    EXPECT_FALSE(gun->panel_tip.isEmpty());
    EXPECT_FALSE(gun->damage_tip.isEmpty());
    EXPECT_FALSE(gun->xp_tip.isEmpty());
    EXPECT_TRUE(gun->is_in_group("target_Monster"));
    EXPECT_EQ(gun->property("dmg").toInt(), 1);
    EXPECT_EQ(gun->property("xp").toInt(), 0);
    EXPECT_FALSE(gun->property("shooting").toBool());
    EXPECT_TRUE(gun->property("shooting").isValid());
}

}  // namespace
