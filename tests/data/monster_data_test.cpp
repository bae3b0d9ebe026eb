// The monster scenes and the level decks against the rules that read them: sane stats that rise
// by level, art and ability icons that exist, the titles other cards and rooms look monsters up by,
// and summoning abilities whose scenes exist.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <map>

#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/Monster.h"
#include "heroes/SpecialAbilty.h"
#include "support/World.h"

using heroes::Monster;
using heroes::SpecialAbilty;

namespace {

// The trailing slash matters: tests append a bare scene name, so "Gnoll" becomes
// "Global/Monsters/Gnoll", the form make() expects.
const QString MONSTERS = QStringLiteral("Global/Monsters/");
// Scenes in the folder that are parts of monsters, not monsters.
const QStringList PARTS = {QStringLiteral("SpecialAbilty"), QStringLiteral("PersistentAbility")};

// Reads the folder on disk, so a newly added scene is tested without being listed here. A folder
// that cannot be found gives an empty list.
QStringList monster_ids() {
    QStringList ids;
    const QDir dir(engine::Storage::data_path(QStringLiteral("data/scenes/Global/Monsters")));
    for (const QString& f : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        // Drops the five characters of ".json", so "Gnoll.json" becomes "Gnoll". The match against
        // PARTS is on the whole name, so a monster whose name merely begins like a part is still
        // kept.
        const QString id = f.chopped(5);
        if (!PARTS.contains(id)) ids << id;
    }
    return ids;
}

// Null means either that no instance came back or that the scene's root is not a Monster. The
// caller must free the result.
Monster* make(const QString& scene) {
    return qobject_cast<Monster*>(engine::SceneRegistry::instance(scene));
}

// An unreadable file and text that is not a JSON object both end as an empty object, which the
// deck test rejects before it reads any level.
QJsonObject decks() {
    QFile file(engine::Storage::data_path(QStringLiteral("data/decks/Global/Game.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

using MonsterData = testing_support::World;

TEST_F(MonsterData, EveryMonsterSceneBuildsWithSaneValuesArtAndIcons) {
    const QStringList ids = monster_ids();
    // Without this floor an empty folder listing would skip the loop and pass with nothing tested.
    ASSERT_GE(ids.size(), 30);
    QSet<QString> titles;
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        Monster* m = make(MONSTERS + id);
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->title.isEmpty());
        // Titles must be unique because rules look monsters up by them; the weakness map in the
        // next test is also keyed by title, and a repeat would overwrite the earlier entry.
        EXPECT_FALSE(titles.contains(m->title)) << "two monsters share a title";
        titles.insert(m->title);
        EXPECT_GE(m->level, 1);
        EXPECT_LE(m->level, 5);
        EXPECT_GE(m->max_health, 1);
        EXPECT_GE(m->base_attack, 1);
        EXPECT_GE(m->base_damage, 1);
        EXPECT_GE(m->xp, 0);
        EXPECT_GE(m->loot, 0);
        EXPECT_TRUE(QFileInfo::exists(engine::Picture::resolve_path(m->get_art())))
            << m->get_art().toStdString();
        // A set drops repeats, so the sizes differ as soon as one card is named twice in the list.
        EXPECT_EQ(QSet<QString>(m->use_list.begin(), m->use_list.end()).size(), m->use_list.size());

        const QList<engine::Node*> icons = m->get_specials();
        EXPECT_LE(icons.size(), 4) << "more icons than the rules panel holds";
        for (engine::Node* n : icons) {
            auto* icon = qobject_cast<SpecialAbilty*>(n);
            ASSERT_NE(icon, nullptr);
            // The method name serves twice: it must be known to Description(), and it is the file
            // name of the icon's picture, so "summon" needs "summon.svg" under ART_DIR.
            const QString method = icon->get_use_method();
            EXPECT_TRUE(SpecialAbilty::Description().contains(method)) << method.toStdString();
            EXPECT_TRUE(QFileInfo::exists(engine::Picture::resolve_path(
                QLatin1String(SpecialAbilty::ART_DIR) + method + QStringLiteral(".svg"))))
                << method.toStdString();
            if (icon->is_in_group(QStringLiteral("Persistent"))) {
                // A persistent ability is not tied to a die roll and carries face 0; the other
                // icons need a face from 1 to 10.
                EXPECT_EQ(icon->face(), 0);
            } else {
                EXPECT_GE(icon->face(), 1) << icon->get_name().toStdString();
                EXPECT_LE(icon->face(), 10) << icon->get_name().toStdString();
            }
            // A summoner's monsters are made from their scenes in the fight.
            for (const QVariant& a : icon->args) {
                // Every argument of every icon is taken as a monster scene path, so an ability
                // that takes some other kind of argument would fail here.
                Monster* summoned = make(a.toString());
                EXPECT_NE(summoned, nullptr) << a.toString().toStdString();
                // The check above does not stop the test, so null can reach this line and must not
                // be dereferenced.
                if (summoned) summoned->free();
            }
        }
        m->free();
    }
}

// Rooms, henchmen cards and ability rules find these monsters by scene path or title.
TEST_F(MonsterData, MonstersOtherRulesNameExist) {
    // An empty title means that only the scene has to exist. Scene name and title may differ:
    // "LightningElemental" has no space, its title does.
    const std::map<QString, QString> by_scene = {{"Gnoll", "Gnoll"},
                                                 {"Goblin", "Goblin"},
                                                 {"GolemRubyEyes", ""},
                                                 {"TrollBridge", ""},
                                                 {"Wraith", ""},
                                                 {"MirrorImage", ""},
                                                 {"LightningElemental", "Lightning Elemental"}};
    for (const auto& [scene, title] : by_scene) {
        Monster* m = make(MONSTERS + scene);
        ASSERT_NE(m, nullptr) << scene.toStdString();
        if (!title.isEmpty()) {
            EXPECT_EQ(m->title, title);
        }
        m->free();
    }
    // The charmed animals and the mirror's prey name these titles and must find them weak to the card.
    QMap<QString, QStringList> weak;
    // Gathers the use lists by title first, so the checks below can run after the monsters
    // themselves are freed.
    for (const QString& id : monster_ids()) {
        Monster* m = make(MONSTERS + id);
        ASSERT_NE(m, nullptr);
        weak.insert(m->title, m->use_list);
        m->free();
    }
    for (const char* animal : {"Wolf", "Cave Bear", "Direwolf", "Rats", "Giant Cobra", "Giant Spider"}) {
        // Presence is asserted on its own because value() gives an empty list for an unknown
        // title, which would look like a monster that lacks the weakness.
        ASSERT_TRUE(weak.contains(QLatin1String(animal))) << animal;
        EXPECT_TRUE(weak.value(QLatin1String(animal)).contains(QStringLiteral("Speak to Animals Scroll")))
            << animal;
    }
    ASSERT_TRUE(weak.contains(QStringLiteral("Medusa")));
    EXPECT_TRUE(weak.value(QStringLiteral("Medusa")).contains(QStringLiteral("Magic Mirror")));
}

// Each level's deck holds enough different monsters, and they grow stronger level by level.
TEST_F(MonsterData, LevelDecksHoldDistinctMonstersThatGrowStronger) {
    const QJsonObject all = decks();
    ASSERT_FALSE(all.isEmpty());
    // The comparisons below are strict, so starting xp at -1 lets level 1 average 0 xp, while
    // starting health at 0 demands a positive average.
    double last_health = 0, last_xp = -1;
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        // Level 1 reads "L1MonsterDeck". A missing key turns into an empty array, which then fails
        // the title and card counts.
        const QJsonArray rows = all.value(QStringLiteral("L%1MonsterDeck").arg(level)).toArray();
        QSet<QString> titles;
        int cards = 0;
        double health = 0, xp = 0;
        for (const QJsonValue& row : rows) {
            const QString scene = row.toObject().value(QStringLiteral("scene")).toString();
            // A row that gives no copies counts as one card.
            const int copies = row.toObject().value(QStringLiteral("copies")).toInt(1);
            Monster* m = make(scene);
            ASSERT_NE(m, nullptr) << scene.toStdString();
            EXPECT_EQ(m->level, level) << scene.toStdString();
            titles.insert(m->title);
            cards += copies;
            // Sums are weighted by copies, so the averages are per card drawn: three copies with 2
            // health and one with 6 give 12 / 4 = 3.
            health += copies * m->max_health;
            xp += copies * m->xp;
            m->free();
        }
        EXPECT_GE(titles.size(), 6);
        EXPECT_GT(cards, titles.size()) << "some monsters come in several copies";
        // Stops on an empty deck before the divisions by the card count.
        ASSERT_GT(cards, 0);
        health /= cards;
        xp /= cards;
        EXPECT_GT(health, last_health);
        EXPECT_GT(xp, last_xp);
        last_health = health;
        last_xp = xp;
    }
    // Bosses are only checked for having a deck; its rows are not built or compared with the five
    // levels.
    EXPECT_TRUE(all.value(QStringLiteral("BossMonsterDeck")).isArray());
}
