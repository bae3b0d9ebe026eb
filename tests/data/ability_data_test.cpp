// Every ability icon the monster scenes carry names something the game knows: a function that
// runs it, or at least a description the player reads.
#include <gtest/gtest.h>

#include <QDir>

#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/Monster.h"
#include "heroes/SpecialAbilty.h"
#include "support/World.h"

using heroes::Monster;
using heroes::SpecialAbilty;

using AbilityData = testing_support::World;

TEST_F(AbilityData, EveryUseMethodRunsOrIsDescribed) {
    const QDir dir(engine::Storage::data_path(QStringLiteral("data/scenes/Global/Monsters")));
    int icons = 0;
    for (const QString& f : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        engine::Node* scene =
            engine::SceneRegistry::instance(QStringLiteral("Global/Monsters/") + f.chopped(5));
        if (!scene) continue;
        // The icons' own scenes are parts of monsters, with no icons of their own.
        root()->add_child(scene);
        auto* m = qobject_cast<Monster*>(scene);
        if (!m) continue;
        for (engine::Node* n : m->get_specials()) {
            auto* icon = qobject_cast<SpecialAbilty*>(n);
            ASSERT_NE(icon, nullptr) << f.toStdString();
            const QString method = icon->get_use_method();
            SCOPED_TRACE(
                (f + QStringLiteral(" ") + icon->get_name() + QStringLiteral(" ") + method).toStdString());
            ++icons;
            EXPECT_FALSE(method.isEmpty());
            EXPECT_TRUE(icon->has_method(method.toLatin1()) || SpecialAbilty::Description().contains(method));
            // A face-triggered icon fires on the face its name carries.
            if (!icon->is_in_group(QStringLiteral("Persistent"))) {
                EXPECT_GE(icon->face(), 1);
                EXPECT_LE(icon->face(), 10);
            }
        }
    }
    EXPECT_GE(icons, 40);
}
