// The monster and boss scenes against the summoning and always-on ability rules: an always-on
// method sits on an always-on icon in the group its event reaches, summoners name monster scenes,
// and a mirror image can be slain by any blow.
#include <gtest/gtest.h>

#include <QDir>

#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/Monster.h"
#include "heroes/PersistentAbility.h"
#include "heroes/SpecialAbilty.h"
#include "support/World.h"

using heroes::Monster;
using heroes::PersistentAbility;
using heroes::SpecialAbilty;

namespace {

// Returns paths with their folder, such as "Global/Monsters/Gnoll", since names from two folders
// are mixed and make() needs the full path.
QStringList monster_scenes() {
    QStringList out;
    for (const QString& folder : {QStringLiteral("Global/Monsters"), QStringLiteral("Global/Bosses")}) {
        const QDir dir(engine::Storage::data_path(QStringLiteral("data/scenes/") + folder));
        for (const QString& f : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            if (!f.startsWith(QLatin1String("SpecialAbilty")) &&
                !f.startsWith(QLatin1String("PersistentAbility")))
                out << folder + QLatin1Char('/') + f.chopped(5);
    }
    return out;
}

// Gives null when the scene's root is not a Monster. The caller frees what it gets.
Monster* make(const QString& scene) {
    return qobject_cast<Monster*>(engine::SceneRegistry::instance(scene));
}

}  // namespace

using SummonData = testing_support::World;

TEST_F(SummonData, AlwaysOnAndSummoningIconsAreWiredToTheirEvents) {
    // Maps a method to the group its icon must be in. A method absent from this table is not
    // checked for type or group, so a new always-on ability needs a row here.
    const QHash<QString, QString> event_of{
        {"spectral_armor", "on_Damaged"}, {"spectral_aura", "on_Damaged"},
        {"absorb_energy", "on_Damaged"},  {"spectral_reflection", "on_Damaged"},
        {"mirror_image", "on_Damaged"},   {"initiative", "on_Targeting"}};
    const QStringList summoning{"summon", "lightning_storm", "doppleganger"};
    int summoners = 0;
    for (const QString& scene : monster_scenes()) {
        SCOPED_TRACE(scene.toStdString());
        Monster* m = make(scene);
        if (!m) continue;  // not a monster card; other data tests speak for those scenes
        for (engine::Node* n : m->get_specials()) {
            auto* icon = qobject_cast<SpecialAbilty*>(n);
            ASSERT_NE(icon, nullptr);
            const QString method = icon->get_use_method();
            SCOPED_TRACE(method.toStdString());
            if (event_of.contains(method)) {
                // Both halves are needed: the icon must be of the persistent type, and it must be
                // in the group named for its event.
                EXPECT_NE(qobject_cast<PersistentAbility*>(icon), nullptr);
                EXPECT_TRUE(icon->is_in_group(event_of.value(method)));
            }
            // From here on only summoning icons remain; the others have had their checks.
            if (!summoning.contains(method)) continue;
            ++summoners;
            EXPECT_GE(icon->face(), 1) << "a summon fires on a die face";
            // With no arguments the loop below would run zero times and the icon would pass
            // without naming a monster.
            ASSERT_FALSE(icon->args.isEmpty());
            for (const QVariant& a : icon->args) {
                Monster* called = make(a.toString());
                ASSERT_NE(called, nullptr) << a.toString().toStdString();
                // On top of being a Monster, the called card must suit its method: a storm brings
                // Lightning Elementals, a doppleganger needs the "copy_hero" group.
                if (method == QLatin1String("lightning_storm")) {
                    EXPECT_EQ(called->title, QStringLiteral("Lightning Elemental"));
                }
                if (method == QLatin1String("doppleganger")) {
                    EXPECT_TRUE(called->is_in_group("copy_hero"));
                }
                called->free();
            }
            if (method == QLatin1String("lightning_storm")) {
                // Each argument has already been checked for its title, so a storm must list
                // exactly two Lightning Elementals.
                EXPECT_EQ(icon->args.size(), 2);
            }
        }
        m->free();
    }
    // Guards against a silent pass: if the summoning methods were renamed, no icon would match the
    // list and nothing above would be tested.
    EXPECT_GE(summoners, 3);
}

TEST_F(SummonData, AMirrorImageFallsToTheWeakestBlow) {
    // Uses the scene path held by PersistentAbility itself, so the test follows the constant if
    // the path changes.
    Monster* image = make(QLatin1String(PersistentAbility::DUPLICATE_SCENE));
    ASSERT_NE(image, nullptr);
    int reflectors = 0;
    for (engine::Node* n : image->get_specials())
        if (auto* p = qobject_cast<PersistentAbility*>(n);
            p && p->get_use_method() == "spectral_reflection") {
            ++reflectors;
            // Takes 1 as the weakest blow and subtracts the cut. With a cut of 0 and 1 max health,
            // 1 >= 1 passes; a cut of 1 would leave 0 damage and the image could not be slain.
            EXPECT_GE(1 - p->reflection_cut, image->max_health);
        }
    // Zero would mean that the check in the loop never ran; two would mean two cuts, each judged
    // alone above.
    EXPECT_EQ(reflectors, 1);
    image->free();
}
