/*
 * Plays campaign quests from start to end on a live scene tree: entering one from the hub, ending
 * it won or lost, and saving and reloading it half-way. The fixture builds the hub game, a fresh
 * record in slot 1 and a party of two; a test enters a quest, sets xp, deaths or score by hand,
 * then steps the tree until the finishing, saving or loading task is done. Entering and finishing
 * swap the current game, so tests ask the global for it again afterwards. The asserted gold and
 * marks rest on difficulty 1 and on the card values dealt in SetUp.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "campaign/Campaign.h"
#include "campaign/CampaignSlot.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "core/SaveGame.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/Hero.h"
#include "loot/Loot.h"
#include "scoring/GameScore.h"
#include "support/RunInPlay.h"
#include "support/World.h"

namespace {

using heroes::Hero;

// A campaign between quests: the hub game scene with its roster and shop stock, slot 1 holding
// the record, and a party of two with their own cards.
class CampaignQuestTest : public testing_support::World {
protected:
    void SetUp() override {
        World::SetUp();
        global = testing_support::start_global(root());
        hub = qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Campaign/Game")));
        ASSERT_NE(hub, nullptr);
        global->add_child(hub);
        global->move_child(hub, 0);
        // The inner call makes CampaignMenu and the outer one CampaignSlots below it, so the slot
        // ends up at CampaignMenu/CampaignSlots/Slot1 under the global.
        auto* slot_list = add<engine::Node>(add<engine::Node>(global, "CampaignMenu"), "CampaignSlots");
        slot = new campaign::CampaignSlot;
        slot->num = 1;
        slot->set_name(QStringLiteral("Slot1"));
        slot_list->add_child(slot);
        // Set only after the slot is in the tree: a slot reads its record from disk when it
        // becomes ready, and the fresh record has to come after that read.
        slot->set_campaign(new campaign::Campaign);
        global->campaign = 1;
        // 1 is Medium. The camping gear, the marks and the score bonus expected further down all
        // depend on it.
        global->DIFFICULTY = 1;
        global->difficulty = 1;

        stock(QStringLiteral("Axe"), 40, QStringLiteral("Weapon"));
        stock(QStringLiteral("Lantern"), 15, QStringLiteral("Equipment"));
        stock(QStringLiteral("Tonic"), 12, QStringLiteral("Potion"));
        // The shop must start out sorted, because the test of the fallen hero checks that refunded
        // cards were put into an order that sorting no longer changes.
        global->sort_cards(hub->loot_deck());
        crusader = testing_support::dealt_hero(hub, QStringLiteral("Crusader"));
        rogue = testing_support::dealt_hero(hub, QStringLiteral("Rogue"));
        ASSERT_TRUE(crusader && rogue);
        testing_support::join_party(global, crusader);
        testing_support::join_party(global, rogue);
        // Both heroes get a card worth 0 beside their valued ones. On a death only valued cards
        // are refunded, so the Rogue's Potion (20) and Rope (10) go to the shop while Scrap stays
        // with it.
        give(crusader, QStringLiteral("Sword"), 30, QStringLiteral("Weapon"));
        give(crusader, QStringLiteral("Note"), 0, QStringLiteral("Equipment"));
        give(rogue, QStringLiteral("Potion"), 20, QStringLiteral("Potion"));
        give(rogue, QStringLiteral("Rope"), 10, QStringLiteral("Equipment"));
        give(rogue, QStringLiteral("Scrap"), 0, QStringLiteral("Equipment"));
    }
    // Returns the card without a parent. The caller has to add it to a node, which then owns it,
    // as stock() and give() do.
    loot::Loot* make(const QString& title, int value, const QString& type) {
        auto* c = qobject_cast<loot::Loot*>(engine::SceneRegistry::instance(QStringLiteral("Global/Loot")));
        c->title = title;
        c->type = type;
        c->value = value;
        c->set_name(title);
        // Made here rather than from a card scene of its own, so its state goes into the save.
        c->add_to_group(QStringLiteral("Save"));
        c->set_face_texture(QStringLiteral("assets/art/cards/frames/loot_armor.svg"));
        return c;
    }
    void stock(const QString& title, int value, const QString& type) {
        hub->loot_deck()->add_child(make(title, value, type));
    }
    void give(Hero* h, const QString& title, int value, const QString& type) {
        h->inventory()->add_child(make(title, value, type));
    }
    campaign::Campaign* record() const { return slot->get_campaign(); }
    // Titles in child order, read by property name so that it works on decks and inventories
    // alike. A child without a title gives an empty string rather than being skipped, so counts
    // still match.
    static QStringList titles(const engine::Node* holder) {
        QStringList out;
        for (const engine::Node* c : holder->get_children()) out << c->property("title").toString();
        return out;
    }
    // An index past the end of the party gives null instead of failing, so check the result before
    // using it.
    Hero* party(int i) const { return qobject_cast<Hero*>(global->Heroes.value(i).data()); }
    // True means only that the task ended in time, not that the party is in the quest: the unknown
    // quest 7Z returns true as well.
    bool enter(const QString& quest) {
        engine::Task<> t = global->enterQuest(quest);
        return run_until([&] { return t.is_done(); });
    }

    core::Global* global = nullptr;
    core::Game* hub = nullptr;
    campaign::CampaignSlot* slot = nullptr;
    // These point at the heroes made in SetUp. Once the hub or a quest has been loaded back, the
    // tests find heroes through party() or by node name instead.
    Hero* crusader = nullptr;
    Hero* rogue = nullptr;
};

// The heroes are moved, not copied: the fixture's own pointers are found under the quest's hero
// deck afterwards. With two in the party neither is solo.
TEST_F(CampaignQuestTest, EnteringAQuestSavesTheHubAndDealsTheQuestWithTheParty) {
    ASSERT_TRUE(enter(QStringLiteral("0A")));
    EXPECT_TRUE(QFileInfo::exists(engine::Storage::user_path(core::SaveGame::campaign_file(1, false))));
    EXPECT_TRUE(record()->inProgress);
    auto* quest = qobject_cast<core::Game*>(global->get_game());
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->get_scene_file_path(), QStringLiteral("Campaign/Dungeons/Dungeon0A/Game"));
    EXPECT_GT(quest->map_deck()->get_child_count(), 0);
    ASSERT_EQ(global->Heroes.size(), 2);
    for (Hero* h : {crusader, rogue}) {
        EXPECT_EQ(h->get_parent(), quest->hero_deck());
        EXPECT_EQ(h->visibility_level, Hero::VIEW_ALL);
        EXPECT_FALSE(h->is_solo);
    }
    // Medium: one camping gear for the first hero, one more dagger in the quest's loot deck.
    EXPECT_EQ(titles(crusader->inventory()), (QStringList{"Sword", "Note", "Camping Gear"}));
    EXPECT_EQ(titles(quest->loot_deck()).count(QStringLiteral("Dagger")), 1);
    // The board has to be the first child of the root, ahead of the global.
    engine::Node* board = root()->get_child(0);
    EXPECT_EQ(board->get_name(), QStringLiteral("GameBoard"));
}

// Only the party list is shortened; the Rogue's node is left where it is. is_solo must therefore
// follow from the size of the list.
TEST_F(CampaignQuestTest, ALoneHeroGoesInSolo) {
    global->Heroes.removeLast();
    ASSERT_TRUE(enter(QStringLiteral("0A")));
    ASSERT_EQ(global->Heroes.size(), 1);
    EXPECT_TRUE(crusader->is_solo);
}

TEST_F(CampaignQuestTest, AQuestWithoutAGameSceneLeavesTheHubAsItWas) {
    ASSERT_TRUE(enter(QStringLiteral("7Z")));
    EXPECT_EQ(take_errors().filter(QStringLiteral("The quest 7Z has no game scene")).size(), 1);
    EXPECT_EQ(global->get_game(), hub);
    EXPECT_FALSE(record()->inProgress);
    EXPECT_EQ(crusader->get_parent(), hub->hero_deck());
    EXPECT_EQ(root()->get_node_or_null(QStringLiteral("GameBoard")), nullptr);
}

// The hub comes back as it was on entering; only the death carries over: the fallen hero's valued
// cards go back to the shop in their sorted places and their value to its gold.
TEST_F(CampaignQuestTest, AWonQuestWithAFallenHeroRefundsItAndKeepsTheSurvivorsAsTheySetOut) {
    // Read before entering, because the Rogue is looked up anew after the quest and its refund is
    // measured against this amount.
    const int rogue_gold = rogue->gold;
    ASSERT_TRUE(enter(QStringLiteral("0A")));
    auto* quest = qobject_cast<core::Game*>(global->get_game());
    ASSERT_NE(quest, nullptr);
    give(crusader, QStringLiteral("Gem"), 50, QStringLiteral("Treasure"));  // found in the quest
    // Like the Gem, this xp must be gone at the end: the survivor returns with the cards and the
    // xp of 0 it had on entering.
    crusader->xp = 9;
    rogue->health = 0;
    rogue->is_dead = true;
    quest->game_score()->add_to_score(QStringLiteral("Room"), QStringLiteral("Sewer"), 120);
    // The end screen has freed the board by now.
    root()->get_node_or_null(QStringLiteral("GameBoard"))->free();

    engine::Task<> done = global->on_ScorePanel_finished(true);
    ASSERT_TRUE(run_until([&] { return done.is_done(); }));

    auto* back = qobject_cast<core::Game*>(global->get_game());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_scene_file_path(), QStringLiteral("Campaign/Game"));
    ASSERT_EQ(global->Heroes.size(), 1);
    Hero* survivor = party(0);
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(survivor->get_name(), QStringLiteral("Crusader"));
    EXPECT_EQ(survivor->num, 0);
    EXPECT_EQ(global->active_hero, 0);
    EXPECT_EQ(titles(survivor->inventory()), (QStringList{"Sword", "Note"}));
    EXPECT_EQ(survivor->xp, 0);

    auto* fallen = qobject_cast<Hero*>(back->hero_deck()->get_node_or_null(QStringLiteral("Rogue")));
    ASSERT_NE(fallen, nullptr);
    // 30 is the Potion's 20 plus the Rope's 10.
    EXPECT_EQ(fallen->gold, rogue_gold + 30);
    EXPECT_EQ(titles(fallen->inventory()), QStringList{"Scrap"});
    const QStringList shop = titles(back->loot_deck());
    EXPECT_TRUE(shop.contains("Potion") && shop.contains("Rope"));
    global->sort_cards(back->loot_deck());
    EXPECT_EQ(titles(back->loot_deck()), shop);  // already in sort order

    EXPECT_FALSE(record()->inProgress);
    // No kingdom map in this build: the record itself gets Medium's marks and the score.
    const QVariantMap entry = record()->quests_unlocked.value("0A").toMap();
    // 1 is the mark a visible quest starts with and keeps after a defeat; 2 and 4 are added by the
    // win on Medium, which makes 7.
    EXPECT_EQ(entry.value("Unlocked").toInt(), 1 | 2 | 4);
    EXPECT_EQ(entry.value("Highscore").toInt(), 120);
    // The record starts with 100 gold. The best score rises from 0 to 120 and pays that gain, and
    // Medium pays a twentieth of the score as a bonus, 120 / 20 = 6, so 226 in all.
    EXPECT_EQ(record()->gold, 100 + 120 + 6);
    EXPECT_EQ(prints().filter(QStringLiteral("Campaign/Kingdom_Map")).size(), 1);
    EXPECT_TRUE(prints().contains(QStringLiteral("Campaign saved!")));
}

// The score still becomes the best one, 0 to 40, but the marks stay at the opening 1.
TEST_F(CampaignQuestTest, ALostQuestRecordsItsScoreButNoMark) {
    ASSERT_TRUE(enter(QStringLiteral("0A")));
    auto* quest = qobject_cast<core::Game*>(global->get_game());
    quest->game_score()->add_to_score(QStringLiteral("Room"), QStringLiteral("Sewer"), 40);
    root()->get_node_or_null(QStringLiteral("GameBoard"))->free();
    engine::Task<> done = global->on_ScorePanel_finished(false);
    ASSERT_TRUE(run_until([&] { return done.is_done(); }));
    // After a defeat nobody counts as a survivor.
    EXPECT_TRUE(global->Heroes.isEmpty());
    const QVariantMap entry = record()->quests_unlocked.value("0A").toMap();
    EXPECT_EQ(entry.value("Unlocked").toInt(), 1);
    EXPECT_EQ(entry.value("Highscore").toInt(), 40);
}

// Saved with its board open, a quest goes to the slot's quest save and the record says so on
// disk; picking it up reads that save, removes it and leaves the hub save alone.
TEST_F(CampaignQuestTest, AQuestSavedUnfinishedIsPickedUpFromItsOwnSave) {
    ASSERT_TRUE(enter(QStringLiteral("0A")));
    const QString quest_save = core::SaveGame::campaign_file(1, true);
    const QString hub_save = core::SaveGame::campaign_file(1, false);
    crusader->xp = 7;
    engine::Task<bool> saved = global->save_game(true);
    ASSERT_TRUE(run_until([&] { return saved.is_done(); }));
    ASSERT_TRUE(saved.result());
    EXPECT_TRUE(core::SaveGame::savefile_exists(quest_save));
    // A second record read from the file shows what was really written, since the one in memory
    // was marked on entering. It has no parent, so the test frees it.
    campaign::Campaign* on_disk =
        campaign::Campaign::load(engine::Storage::user_path(campaign::CampaignSlot::record_file(1)));
    ASSERT_NE(on_disk, nullptr);
    EXPECT_TRUE(on_disk->inProgress);
    on_disk->free();

    // Changed after saving, so the 7 found below can only have come from the save.
    crusader->xp = 0;
    engine::Task<bool> loaded = global->load_game(true);
    ASSERT_TRUE(run_until([&] { return loaded.is_done(); }));
    ASSERT_TRUE(loaded.result());
    auto* quest = qobject_cast<core::Game*>(global->get_game());
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->get_scene_file_path(), QStringLiteral("Campaign/Dungeons/Dungeon0A/Game"));
    EXPECT_EQ(party(0)->xp, 7);
    EXPECT_FALSE(core::SaveGame::savefile_exists(quest_save));
    EXPECT_TRUE(core::SaveGame::savefile_exists(hub_save));
}

}  // namespace
