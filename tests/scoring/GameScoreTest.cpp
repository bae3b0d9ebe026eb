/*
 * Checks the score book and the counts it passes on. A test builds a game scene with add_game,
 * which leaves the fixture's book and record pointing at the new nodes, then posts entries into
 * named categories and reads them back as text, totals or counts. Item uses also reach the game
 * record, and die rolls reach the record and, where there is one, the profile. A scene has to
 * exist before the book is touched, and freeing it leaves both pointers unusable until add_game
 * runs again.
 */
#include <gtest/gtest.h>

#include "ScoringFixtures.h"
#include "engine/SceneRegistry.h"

using engine::Value;
using fixtures::ScoringWorld;

namespace {

using GameScoreTest = ScoringWorld;

TEST_F(GameScoreTest, FreshBookHasTheNineCategoriesInOrderAndZeroDice) {
    add_game();
    book->add_to_score("Room", "Armory", 3);
    book->add_to_die_stats(10, 4);
    // A new game scene starts from scratch; a rebuilt run keeps what was restored.
    game->free();
    // The old book went with the freed scene, so everything below reads the node made by this
    // second call.
    add_game();
    QStringList categories;
    for (qsizetype i = 0; i < book->score.size(); ++i) categories.append(book->score.key_at(i).to_string());
    EXPECT_EQ(categories, scoring::GameScore::CATEGORIES);
    EXPECT_EQ(book->get_score("Total"), 0);
    // Slot 0 of a dice list holds the number of rolls and slot n the count of face n, so d10 needs
    // 11 zeros and d6 needs 7.
    EXPECT_EQ(book->die_stats.to_text(),
              "{\"d10\": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], \"d6\": [0, 0, 0, 0, 0, 0, 0]}");
    EXPECT_EQ(engine::SceneRegistry::own_saved_fields(&scoring::GameScore::staticMetaObject),
              QStringList({"score", "die_stats"}));
}

// A new post replaces the kept entry only when its points are strictly higher, so 15 after 15
// leaves a in place. The first post goes in whatever its sign: -5 is kept and -10 then loses to
// it, which would fail if the best started at 0.
TEST_F(GameScoreTest, AddMaxToScoreKeepsOnlyTheBestAndTheOlderOfEquals) {
    struct Case {
        std::vector<std::pair<const char*, int>> posts;
        const char* expected;
    };
    const Case cases[] = {
        {{{"a", 15}, {"b", 25}}, "b  +25"}, {{{"b", 25}, {"a", 15}}, "b  +25"},
        {{{"a", 15}, {"b", 15}}, "a  +15"}, {{{"a", 10}, {"b", 20}, {"c", 20}, {"d", 5}}, "b  +20"},
        {{{"a", -5}, {"b", -10}}, "a  -5"},
    };
    add_game();
    for (const Case& c : cases) {
        // Without this, the 25 kept from the first case would hide the two 15s of the third.
        book->clear();
        for (const auto& [name, points] : c.posts) book->add_max_to_score("Vitality", name, points);
        EXPECT_EQ(book->get_itemized("Vitality"), c.expected)
            << c.posts.size() << " posts ending " << c.posts.back().first;
    }
    // A missing category is made on first use.
    book->add_max_to_score("Speed", "fast", 7);
    EXPECT_EQ(book->get_itemized("Speed"), "fast  +7");
}

// The bonus looks up vitality minus difficulty in a table that reaches from 7 to 11, and the best
// hero's entry stays. With difficulty 1, vitalities 11 and 9 become 10 and 8; 10 gives 25, and the
// entry is named after the unadjusted 11.
TEST_F(GameScoreTest, EndBonusesByDifficultyAndVitality) {
    struct Case {
        int difficulty;
        std::vector<int> vitalities;
        const char* vitality_entries;
    };
    const Case cases[] = {
        {0, {9}, "9 ->  +15"},
        {2, {9}, "9 ->  +5"},        // adjusted 7
        {1, {11, 9}, "11 ->  +25"},  // adjusted 10 beats adjusted 8
        {0, {7, 11, 10}, "11 ->  +40"},
        {0, {6, 12}, ""},  // outside the table
        {2, {8}, ""},      // adjusted 6
    };
    for (const Case& c : cases) {
        add_game();
        global->difficulty = c.difficulty;
        for (size_t i = 0; i < c.vitalities.size(); ++i)
            add_hero(QStringLiteral("Hero%1").arg(i), c.vitalities[i]);
        book->add_end_bonuses();
        EXPECT_EQ(book->get_itemized("Vitality"), c.vitality_entries) << "difficulty " << c.difficulty;
        // The list holds bare node pointers, so it is emptied once the heroes are freed; otherwise
        // the next round would count dead heroes along with its own.
        for (const QVariant& h : global->Heroes) qvariant_cast<engine::Node*>(h)->free();
        global->Heroes.clear();
        game->free();
    }
}

TEST_F(GameScoreTest, EndBonusesCountInventoryAndPrestigeWithUniqueNames) {
    add_game();
    auto* rogue = add_hero("Rogue");
    auto* monk = add_hero("Monk");
    for (int i = 0; i < 2; ++i) rogue->give("Golden Idol", {"Loot", "Treasure"});
    rogue->give("Dagger", {"Loot", "Weapon"});
    rogue->give("Backstab", {"Skill"});
    monk->give("Golden Idol", {"Loot", "Treasure"});
    monk->give("Squire", {"Loot", "Henchmen"});
    monk->give("Dagger", {"Loot", "Weapon"});
    // Loot that is also Treasure or Henchmen earns 10 under Prestige, other Loot earns 1 under
    // Inventory, and the Skill item earns nothing: 4 * 10 + 2 * 1 = 42. Names are made unique
    // across heroes, so the monk's idol becomes Golden Idol3 after the rogue's two.
    book->add_end_bonuses();
    EXPECT_EQ(book->get_itemized("Prestige"),
              "Golden Idol  +10\nGolden Idol2  +10\nGolden Idol3  +10\nSquire  +10");
    EXPECT_EQ(book->get_itemized("Inventory"), "Dagger  +1\nDagger2  +1");
    EXPECT_EQ(book->get_score("Total"), 42);
}

TEST_F(GameScoreTest, ItemUseEntriesCountEveryUseInTheRecord) {
    add_game();
    global->dungeon_level = 3;
    book->add_to_score("Item Use", "Rope on Chasm", 5);
    book->add_to_score("Item Use", "Rope on Chasm", 10);  // replaces the entry, counts again
    book->add_to_score("Item Use", "Flying Carpet on Lake of Fire", 10, true);
    book->add_to_score("Item Use", "Flying Carpet on Lake of Fire", 10, true);
    book->add_to_score("Item Use", "Torch on Wall on Fire", 2);  // three parts: no use counted
    book->add_to_score("Room", "Key on Hook", 1);                // not an item use
    EXPECT_EQ(book->get_itemized("Item Use"),
              "Rope on Chasm  +10\nFlying Carpet on Lake of Fire  +10\nFlying Carpet on Lake of Fire2  +10\n"
              "Torch on Wall on Fire  +2");
    // Uses are filed under the current dungeon level by the name as posted: the second carpet
    // entry ends in Fire2 in the book, yet both count for Lake of Fire here.
    EXPECT_EQ(record->data.value("level").to_text(),
              "{3: {\"inventory\": {\"Rope\": {\"used\": {\"Chasm\": 2}}, \"Flying Carpet\": {\"used\": "
              "{\"Lake of Fire\": 2}}}}}");
}

TEST_F(GameScoreTest, DieStatsCountOnlyKnownDiceAndFacesEverywhere) {
    struct Case {
        int sides, roll;
        bool counts;
    };
    const Case cases[] = {{10, 1, true},   {10, 10, true}, {6, 6, true},   {6, 1, true},   {10, 0, false},
                          {10, 11, false}, {6, 7, false},  {6, -1, false}, {20, 5, false}, {4, 2, false}};
    scoring::PlayerData* profile = add_profile();
    add_game();
    for (const Case& c : cases) {
        // These copies must stay as they were while the originals count on, or the was + 1 checks
        // below could not hold.
        const Value before_book = book->die_stats, before_record = record->data;
        const Value before_profile = profile->get_player_data();
        book->add_to_die_stats(c.sides, c.roll);
        const QString die = QStringLiteral("d%1").arg(c.sides);
        // A die without a list (d20, d4) or a face outside 1 to sides changes none of the three
        // places. A roll of 0 needs its own check: used as an index it would land on the roll
        // counter in slot 0.
        if (!c.counts) {
            EXPECT_TRUE(book->die_stats == before_book) << c.sides << "/" << c.roll;
            EXPECT_TRUE(record->data == before_record) << c.sides << "/" << c.roll;
            EXPECT_TRUE(profile->get_player_data() == before_profile) << c.sides << "/" << c.roll;
            continue;
        }
        const std::pair<Value, Value> lists[] = {{before_book.value(die), book->die_stats.value(die)},
                                                 {before_profile.value(die), profile->get_die_stats(die)}};
        for (const auto& [was, now] : lists) {
            EXPECT_EQ(now.at(0).to_int(), was.at(0).to_int() + 1) << c.sides << "/" << c.roll;
            EXPECT_EQ(now.at(c.roll).to_int(), was.at(c.roll).to_int() + 1) << c.sides << "/" << c.roll;
        }
        // The record keeps the same counts as a map, with the text key total in place of slot 0
        // and whole numbers as face keys.
        const Value counts = record->data.value("dieStats").value(die);
        const Value was = before_record.value("dieStats").value(die);
        EXPECT_EQ(counts.value("total").to_int(), was.value("total").to_int() + 1);
        EXPECT_EQ(counts.value(c.roll).to_int(), was.value(c.roll).to_int() + 1);
        EXPECT_TRUE(counts.value(c.roll).is_int());
    }
    EXPECT_EQ(book->die_stats.to_text(),
              "{\"d10\": [2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1], \"d6\": [2, 1, 0, 0, 0, 0, 1]}");
    EXPECT_EQ(record->data.value("dieStats").value("d6").to_text(),
              "{\"total\": 2, 1: 1, 2: 0, 3: 0, 4: 0, 5: 0, 6: 1}");
}

TEST_F(GameScoreTest, ItemizedSignsAndTotals) {
    add_game();
    EXPECT_EQ(book->get_score("Total"), 0);
    book->add_to_score("Prestige", "Rogue killed on L1", -200);
    book->add_to_score("Room", "Armory", 30);
    book->add_to_score("Room", "Crypt", 0);
    EXPECT_EQ(book->get_itemized("Room"), "Armory  +30\nCrypt  +0");
    EXPECT_EQ(book->get_itemized("Prestige"), "Rogue killed on L1  -200");
    // -200 + 30 + 0 = -170, so penalties can take the total below zero.
    EXPECT_EQ(book->get_score("Total"), -170);
    EXPECT_EQ(book->get_score("Nothing"), 0);
    EXPECT_EQ(book->get_itemized("Nothing"), "");
    EXPECT_EQ(book->get_itemized("Monster"), "");
    // An entry worth 0 still counts as present.
    EXPECT_TRUE(book->has("Room", "Crypt"));
    EXPECT_FALSE(book->has("Room", "Vault"));
    // Reached by name, as the cards call it.
    book->call("add_to_score", {"Monster", "Goblin", 2, true});
    // The fourth argument asks for a unique name, so the repeat becomes Goblin2 and both posts
    // count: -170 + 2 + 2 = -166.
    book->call("add_to_score", {"Monster", "Goblin", 2, true});
    EXPECT_EQ(book->call("get_itemized", {"Monster"}).toString(), "Goblin  +2\nGoblin2  +2");
    EXPECT_EQ(book->call("get_score", {"Total"}).toInt(), -166);
}

}  // namespace
