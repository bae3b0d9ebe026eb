// The campaign's data as the run reads it: the quest data names every quest key with a party limit
// and only hero titles that exist; the hub deals only its two decks, every hero once and nothing
// shuffled; every quest scene that exists deals from a deck file of its own; the cards the
// difficulty hands out exist under the titles the rules look for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "campaign/DungeonDescriptions.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneResource.h"
#include "engine/Storage.h"
#include "support/RunInPlay.h"
#include "support/World.h"

namespace {

// Kept in ascending order, because it is compared with the keys of a QVariantMap, which come out
// sorted. A new quest has to be put in at its sorted place, not at the end.
const QStringList QUEST_KEYS = {"0A", "1A", "2A", "3A", "3B", "4A", "4B", "5A", "5B",
                                "5C", "6A", "6B", "7A", "8A", "8B", "9A", "9B"};

class CampaignDataTest : public testing_support::World {
protected:
    void SetUp() override {
        World::SetUp();
        global = testing_support::start_global(root());
    }
    // Builds a scene and places it as the first child of global, where it stays until freed. The
    // result is null when the scene's root is not a Game, so callers assert on it before use.
    core::Game* deal(const QString& path) {
        auto* game = qobject_cast<core::Game*>(engine::SceneRegistry::instance(path));
        if (!game) return nullptr;
        global->add_child(game);
        global->move_child(game, 0);
        return game;
    }
    core::Global* global = nullptr;
};

TEST_F(CampaignDataTest, TheQuestDataCoversEveryQuestWithLimitsOnRealHeroes) {
    core::Game* regular = deal(QStringLiteral("Global/Game"));
    ASSERT_NE(regular, nullptr);
    QSet<QString> titles;
    // The regular game's hero deck serves as the list of real heroes against which the quest data
    // is checked.
    for (engine::Node* h : regular->hero_deck()->get_children()) titles << h->property("title").toString();
    const QVariantMap& info = campaign::DungeonDescriptions::shared_info();
    EXPECT_EQ(QStringList(info.keys()), QUEST_KEYS);
    for (const QString& key : QUEST_KEYS) {
        SCOPED_TRACE(key.toStdString());
        const QVariantMap entry = info.value(key).toMap();
        EXPECT_FALSE(entry.value("Title").toString().isEmpty());
        // A missing or non-numeric MaxHeroes reads as 0 here and so fails the range of 1 to 4
        // below.
        const int max = entry.value("MaxHeroes").toInt();
        EXPECT_TRUE(max >= 1 && max <= 4) << max;
        // A quest that names no heroes passes, as there is no title to look up.
        for (const QString& t : campaign::DungeonDescriptions::heroes_allowed(info, key))
            EXPECT_TRUE(titles.contains(t)) << t.toStdString();
    }
}

TEST_F(CampaignDataTest, TheHubHoldsTheShopAndEveryHeroOnceInOrder) {
    core::Game* hub = deal(QStringLiteral("Campaign/Game"));
    ASSERT_NE(hub, nullptr);
    QStringList decks;
    for (engine::Node* c : hub->get_children())
        if (qobject_cast<core::Deck*>(c)) decks << c->get_name();
    // Compares names and order together, so an additional deck or a swapped pair fails as well.
    EXPECT_EQ(decks, (QStringList{"LootDeck", "HeroDeck"}));
    EXPECT_FALSE(hub->loot_deck()->enable_shuffle);
    QStringList roster;
    for (engine::Node* h : hub->hero_deck()->get_children()) roster << h->get_name();
    EXPECT_EQ(roster.size(), 14);
    // The set drops repeated names, so equal sizes mean that no hero appears twice.
    EXPECT_EQ(QSet<QString>(roster.begin(), roster.end()).size(), roster.size());
    QStringList pool;
    for (engine::Node* h : hub->avail_heroes()) pool << h->get_name();
    EXPECT_EQ(pool, roster);  // never shuffled
}

TEST_F(CampaignDataTest, EveryQuestSceneThatExistsDealsItsOwnDecks) {
    int found = 0;
    for (const QString& key : QUEST_KEYS) {
        const QString path = core::Global::quest_scene(key);
        // Keys without a scene are skipped and do not fail; the count checked after the loop keeps
        // the test from passing with nothing examined.
        if (!engine::SceneResource::is_scene_path(path)) continue;
        SCOPED_TRACE(path.toStdString());
        ++found;
        EXPECT_TRUE(QFile::exists(core::Game::deck_file(path)));
        core::Game* quest = deal(path);
        ASSERT_NE(quest, nullptr);
        EXPECT_GT(quest->map_deck()->get_child_count(), 0);
        // Freed before the next key, so that quests never stand side by side under global.
        quest->free();
    }
    EXPECT_GE(found, 1);
}

TEST_F(CampaignDataTest, TheDifficultysCardsExistUnderTheirTitles) {
    const struct {
        const char* scene;
        const char* title;
    } rows[] = {{"Global/Loot/CampingGear", "Camping Gear"}, {"Global/Loot/DaggerSpecialty", "Dagger"}};
    // The second row has a scene name that differs from its title: DaggerSpecialty must carry
    // "Dagger", the text a search by title would need.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.scene);
        engine::Node* card = engine::SceneRegistry::instance(QLatin1String(r.scene));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->property("title").toString(), QLatin1String(r.title));
        // The card was never given a parent, so the test has to free it itself.
        card->free();
    }
    EXPECT_TRUE(QFile::exists(engine::Storage::data_path(QStringLiteral("assets/sound/victory_1.txt"))));
}

}  // namespace
