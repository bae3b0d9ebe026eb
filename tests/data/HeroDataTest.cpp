// The hero scenes against the rules that read them: the roster of the profile's unlock table, the
// titles quests and henchmen match, the gender prefixes of the sound files, sane values and art.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <memory>

#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/Hero.h"
#include "scoring/PlayerData.h"
#include "support/World.h"

using heroes::Hero;

namespace {

// The trailing slash matters twice: a hero id is appended straight after it, and cutting off its
// length from a registered path leaves the bare id.
const QString HERO_SCENES = QStringLiteral("Global/Heroes/");

// Reads the ids in the order of the unlock table. The tests below take this list as the reference
// that scenes and description files have to match, so a hero added to the table alone makes them
// fail.
QStringList roster() {
    QStringList ids;
    for (const auto& h : scoring::PlayerData::HERO_UNLOCK_LEVEL) ids << QLatin1String(h.hero);
    return ids;
}

// The pairs of the hero selection: a hero and its alternative version.
const std::pair<const char*, const char*> PAIRS[] = {
    {"Crusader", "Crusader Alt"},   {"DwarfMiner", "DwarfMiner Alt"}, {"Rogue", "Rogue Alt"},
    {"ElfRanger", "ElfRanger Alt"}, {"Sorceress", "Sorcerer"},        {"Aristocrat", "Aristocrat Alt"},
    {"Monk", "Monk Alt"},
};

// Titles that quests open only to, and that cards favour.
const QStringList MATCHED_TITLES = {"Crusader", "Dwarf Miner", "Rogue",      "Elf Ranger",
                                    "Sorcerer", "Sorceress",   "Aristocrat", "Monk"};

}  // namespace

using HeroData = testing_support::World;

TEST_F(HeroData, EveryHeroOfTheRosterHasASceneWithSaneValuesAndArt) {
    const QStringList ids = roster();
    // Fatal, so that an empty or shortened table can't let the loop below pass by having little to
    // check.
    ASSERT_EQ(ids.size(), 14);
    QSet<QString> titles;
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        // The hero never joins the tree, so the pointer owns it and also releases it when a fatal
        // check leaves the test early.
        std::unique_ptr<engine::Node> node(engine::SceneRegistry::instance(HERO_SCENES + id));
        auto* h = qobject_cast<Hero*>(node.get());
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->get_name(), id);
        EXPECT_TRUE(h->gender == QLatin1String("Male") || h->gender == QLatin1String("female"))
            << h->gender.toStdString();
        EXPECT_TRUE(MATCHED_TITLES.contains(h->title)) << h->title.toStdString();
        titles.insert(h->title);
        EXPECT_FALSE(h->attack_anim.isEmpty());

        // Fatal because fixed positions of the list are read below: entry 3 here and entry 0, the
        // primary ability, further down.
        ASSERT_EQ(h->ability_order.size(), 4);
        EXPECT_EQ(h->ability_order[3], QStringLiteral("vitality"));
        // Sorting a copy accepts the three abilities in whatever order the hero has them, while a
        // repeated or misspelt one still fails. For example, intellect, strength, agility sorts to
        // agility, intellect, strength and passes.
        QStringList first_three = h->ability_order.mid(0, 3);
        first_three.sort();
        EXPECT_EQ(first_three, QStringList({"agility", "intellect", "strength"}));

        for (int v : {h->strength, h->agility, h->intellect}) {
            EXPECT_GE(v, 1);
            EXPECT_LE(v, 5);
        }
        EXPECT_GE(h->vitality, 3);
        EXPECT_LE(h->vitality, 6);
        // A freshly built hero starts unhurt, with its health equal to its vitality.
        EXPECT_EQ(h->health, h->vitality);
        EXPECT_GE(h->luck, 1);
        EXPECT_LE(h->luck, 3);
        // Balance: every hero has the same budget, give or take a point.
        const int budget = h->strength + h->agility + h->intellect + h->vitality + h->luck;
        // The separate ranges above would allow sums from 1+1+1+3+1 = 7 to 5+5+5+6+3 = 24; this
        // narrows them to 14 to 16. A hero with 5, 2, 2, 4 and 2 adds up to 15 and passes, and
        // raising one value by two then needs a cut elsewhere.
        EXPECT_GE(budget, 14);
        EXPECT_LE(budget, 16);
        // The primary ability is the hero's best of the three.
        EXPECT_EQ(h->stat(h->ability_order[0]), std::max({h->strength, h->agility, h->intellect}));

        // Each picture is tied to its exact size, so art swapped between portrait and mini, or
        // drawn to other dimensions, fails even though the file exists.
        for (const auto& [art, size] : {std::pair{h->get_portrait_art(), QSizeF(480, 600)},
                                        std::pair{h->get_mini_art(), QSizeF(128, 192)}}) {
            ASSERT_FALSE(art.isEmpty());
            EXPECT_TRUE(QFileInfo::exists(engine::Picture::resolve_path(art))) << art.toStdString();
            const auto pic = engine::Picture::load(art);
            EXPECT_EQ(pic->size(), size) << art.toStdString();
        }
    }
    // The loop above proves that each hero's title is a known one; this proves the reverse, that
    // each known title has a hero. Renaming a title therefore means changing the scene and the
    // list together.
    for (const QString& t : MATCHED_TITLES) EXPECT_TRUE(titles.contains(t)) << t.toStdString();
}

TEST_F(HeroData, PairsShareTheirRulesTitleAndTheMonksChooseTheirPrimary) {
    for (const auto& [a, b] : PAIRS) {
        SCOPED_TRACE(a);
        std::unique_ptr<engine::Node> na(engine::SceneRegistry::instance(HERO_SCENES + QLatin1String(a)));
        std::unique_ptr<engine::Node> nb(engine::SceneRegistry::instance(HERO_SCENES + QLatin1String(b)));
        auto* ha = qobject_cast<Hero*>(na.get());
        auto* hb = qobject_cast<Hero*>(nb.get());
        // Both casts have to succeed before either hero is read; a scene that is not a hero gives
        // null here.
        ASSERT_TRUE(ha && hb);
        // The Sorceress and the Sorcerer are told apart by quests; the others share a title.
        if (QLatin1String(a) == QLatin1String("Sorceress"))
            EXPECT_NE(ha->title, hb->title);
        else
            EXPECT_EQ(ha->title, hb->title);
        EXPECT_NE(ha->get_portrait_art(), hb->get_portrait_art());
        // Compares two truth values, so it holds in both directions: a Monk must not have a fixed
        // order and a hero with another title must have one.
        EXPECT_EQ(ha->fixed_order, ha->title != QLatin1String("Monk"));
        EXPECT_EQ(hb->fixed_order, hb->title != QLatin1String("Monk"));
    }
}

TEST_F(HeroData, HeroScenesAndTheirDescriptionsMatchTheRoster) {
    QStringList registered;
    for (const QString& p : engine::SceneRegistry::registered_paths())
        if (p.startsWith(HERO_SCENES)) registered << p.mid(HERO_SCENES.size());
    QStringList ids = roster();
    ids.sort();
    // Registration order and table order need not agree, so both lists are sorted first. They stay
    // lists rather than sets, so a path listed twice shows up as a difference.
    registered.sort();
    EXPECT_EQ(registered, ids);

    QStringList described;
    const QDir dir(engine::SceneRegistry::description_dir() + QLatin1Char('/') + HERO_SCENES);
    // Only the last suffix is dropped, so "Crusader Alt.json" becomes "Crusader Alt", which has to
    // equal the roster id, space included.
    for (const QString& f : dir.entryList({QStringLiteral("*.json")}, QDir::Files))
        described << QFileInfo(f).completeBaseName();
    described.sort();
    EXPECT_EQ(described, ids);
}
