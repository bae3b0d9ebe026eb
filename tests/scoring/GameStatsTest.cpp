/*
 * Checks the record kept for one game: a nested, ordered map that starts from fixed initial data
 * and grows through add_to_stat along key paths. Starting a game, entering a level and finishing
 * write into it, and starting and finishing also hand it to the player profile when there is one.
 * The tests follow the record outward into the encrypted profile file, the debug printout and a
 * scene that is packed and rebuilt. Heroes, settings and elapsed time have to be in place before
 * the call that notes them.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "ScoringFixtures.h"
#include "engine/EncryptedFile.h"
#include "engine/PackedScene.h"
#include "engine/SceneRegistry.h"

using engine::Value;
using fixtures::ScoringWorld;

namespace {

using GameStatsTest = ScoringWorld;

TEST_F(GameStatsTest, FreshRecordHasItsKeysInOrderAndAnId) {
    add_game();
    QStringList keys;
    for (qsizetype i = 0; i < record->data.size(); ++i) keys.append(record->data.key_at(i).to_string());
    EXPECT_EQ(keys, QStringList({"gameId", "difficulty", "campaign", "num_heroes", "result", "gameLength",
                                 "score", "dieError", "dieStats"}));
    // Four digits, then five groups of an underscore and two digits, as in 2026_12_31_01_02_03.
    EXPECT_TRUE(QRegularExpression("^\\d{4}(_\\d\\d){5}$").match(record->get_gameId()).hasMatch())
        << record->get_gameId().toStdString();
    EXPECT_EQ(record->data.value("result").to_int(), 1);
    // Play time takes fractions, so it starts as a floating-point zero and not as a whole number.
    EXPECT_TRUE(record->data.value("gameLength").is_double());
    EXPECT_EQ(record->data.value("dieStats").value("d10").to_text(),
              "{\"total\": 0, 1: 0, 2: 0, 3: 0, 4: 0, 5: 0, 6: 0, 7: 0, 8: 0, 9: 0, 10: 0}");
}

TEST_F(GameStatsTest, AddToStatMakesPathsSumsNumbersAndAppendsLists) {
    add_game();
    const Value before = record->data;
    // An empty path names no place to add to, so the call changes nothing.
    record->add_to_stat({}, 5);
    EXPECT_TRUE(record->data == before);

    // Missing maps on the way are created and the last key takes the value; the second call adds
    // to it, which gives miss 2.
    record->add_to_stat({"level", 2, "heroes", "Rogue", "combat", "miss"}, 1);
    record->add_to_stat({"level", 2, "heroes", "Rogue", "combat", "miss"}, 1);
    // Adding 0 still creates the key, so a counter can be present before anything was counted.
    record->add_to_stat({"level", 2, "heroes", "Rogue", "combat", "hit"});  // 0 by default
    // Lists grow at the end in call order. Level 2 also stays ahead of level 1 below, since keys
    // keep the order of their first use.
    record->add_to_stat({"level", 2, "rooms"}, QVariantList{"Armory"});
    record->add_to_stat({"level", 2, "rooms"}, QVariantList{"Crypt"});
    record->add_to_stat({"level", 1, "rooms"}, QVariantList{"Well"});
    record->add_to_stat({"gameLength"}, 0.25);
    EXPECT_EQ(record->data.value("level").to_text(),
              "{2: {\"heroes\": {\"Rogue\": {\"combat\": {\"miss\": 2, \"hit\": 0}}}, \"rooms\": "
              "[\"Armory\", \"Crypt\"]}, "
              "1: {\"rooms\": [\"Well\"]}}");
    EXPECT_EQ(record->data.value("gameLength").to_double(), 0.25);

    // A counter of the wrong kind is reported once and leaves the record as it was.
    const Value good = record->data;
    // The path ends at a list, so a number can be neither summed nor appended.
    record->add_to_stat({"level", 2, "rooms"}, 1);
    // gameId holds text, so the path cannot go below it; putting a map there would lose the id.
    record->add_to_stat({"gameId", "x"}, 1);
    EXPECT_TRUE(record->data == good);
    const QStringList errors = take_errors();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith("Game record: cannot add to \"level\", 2, \"rooms\""))
        << errors[0].toStdString();
}

TEST_F(GameStatsTest, NewGameCountsSettingsAndStartingItemsAndStoresTheRecord) {
    scoring::PlayerData* profile = add_profile();
    global->difficulty = 1;
    global->campaign = 0;
    add_game();
    add_hero("Crusader")->give("Dagger");
    add_hero("Rogue")->give("Rope");
    auto* monk = add_hero("Monk");
    monk->give("Potion");
    monk->give("Potion");
    // Counts the heroes and their items as they stand, so they have to be added first. The items
    // go under level 1 as starting, and the monk's two potions add up to 2.
    record->new_game();
    const Value stored = profile->get_games();
    ASSERT_EQ(stored.size(), 1);
    const Value r = stored.at(0);
    // 1 marks a game still running; game_finished later turns it into 2 or 0.
    EXPECT_EQ(r.value("result").to_int(), 1);
    EXPECT_EQ(r.value("num_heroes").to_int(), 3);
    EXPECT_EQ(r.value("difficulty").to_int(), 1);
    EXPECT_EQ(r.value("level").to_text(),
              "{1: {\"inventory\": {\"Dagger\": {\"acquired\": {\"starting\": 1}}, \"Rope\": {\"acquired\": "
              "{\"starting\": 1}}, "
              "\"Potion\": {\"acquired\": {\"starting\": 2}}}}}");
    EXPECT_TRUE(prints().contains("Saving game stats..."));
    // What reached the file is the same record.
    const engine::EncryptedFile::Result file =
        engine::EncryptedFile::read_value(profile->file_path(), scoring::PlayerData::PASS_PHRASE);
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(file.value.value("games").at(0) == r);
}

TEST_F(GameStatsTest, WithoutAProfileNothingIsStored) {
    add_game();
    add_hero("Crusader")->give("Dagger");
    record->new_game();
    // The profile is optional: the record still takes its result in memory, and just the storing
    // step is skipped.
    record->game_finished(true);
    EXPECT_FALSE(prints().contains("Saving game stats..."));
    EXPECT_EQ(record->data.value("result").to_int(), 2);
}

TEST_F(GameStatsTest, NewLevelNotesAbilitiesAndWeaponDamageUnderTheHeroId) {
    add_profile();
    add_game();
    auto* dwarf = add_hero("DwarfMiner Alt");
    dwarf->setProperty("title", "Dwarf");  // not what the record is keyed by
    dwarf->strength = 5;
    dwarf->vitality = 6;
    dwarf->weapon_damage = 2;
    global->dungeon_level = 2;
    // Abilities are filed under the dungeon level at the time of the call, so the strength of 7
    // noted on level 6 leaves the 5 of level 2 alone.
    record->new_level();
    global->dungeon_level = 6;
    dwarf->strength = 7;
    record->new_level();
    const Value level = record->data.value("level");
    // The test sets neither agility nor intellect, so their 2s are the values add_hero leaves.
    EXPECT_EQ(level.value(2).value("heroes").to_text(),
              "{\"DwarfMiner Alt\": {\"strength\": {\"level\": 5}, \"agility\": {\"level\": 2}, "
              "\"intellect\": {\"level\": 2}, "
              "\"vitality\": {\"level\": 6}, \"weapon_damage\": 2}}");
    EXPECT_EQ(
        level.value(6).value("heroes").value("DwarfMiner Alt").value("strength").value("level").to_int(), 7);
}

TEST_F(GameStatsTest, GameFinishedTakesPlayTimeScoreAndDiceErrorOnce) {
    scoring::PlayerData* profile = add_profile();
    add_game();
    book->add_to_score("Room", "Armory", 30);
    book->add_to_score("Prestige", "Rogue killed on L1", -200);
    advance(90.0);
    global->dieError = -1.25;
    record->update_time_elapsed();  // as the run's save does
    // Each update adds the time since the one before, so this call adds nothing. The first gave 90
    // / 60 = 1.5 and game_finished adds the last 30 / 60 = 0.5, which makes 2.0.
    record->update_time_elapsed();
    advance(30.0);
    record->game_finished(true);
    EXPECT_DOUBLE_EQ(record->data.value("gameLength").to_double(), 2.0);
    EXPECT_EQ(record->data.value("dieError").to_double(), -1.25);
    EXPECT_EQ(record->data.value("result").to_int(), 2);
    // The record's score is the book's Total: 30 - 200 = -170.
    EXPECT_EQ(record->data.value("score").to_int(), -170);
    // new_game was not called here, so finishing alone is enough to bring the record into the
    // profile.
    ASSERT_EQ(profile->get_games().size(), 1);
    EXPECT_EQ(profile->get_games().at(0).value("result").to_int(), 2);
    // Called without an argument it sets 0, and a later call replaces the earlier result.
    record->game_finished();
    EXPECT_EQ(record->data.value("result").to_int(), 0);
}

TEST_F(GameStatsTest, DebugPrintsTheRecordAsAnIndentedTree) {
    add_game();
    global->DEBUG = true;
    record->add_to_stat({"level", 1, "rooms"}, QVariantList{"Well"});
    record->game_finished(false);
    // A key gets its own line, indented by two spaces per depth, and a list stays on its key's
    // line. indexOf matches a whole line, so this finds the top-level dieStats, and the lines
    // after it are its children.
    const int at = prints().indexOf("dieStats");
    ASSERT_GE(at, 0);
    EXPECT_EQ(prints()[at + 1], "  d10");
    EXPECT_EQ(prints()[at + 2], "    total: 0");
    EXPECT_EQ(prints()[at + 3], "    1: 0");
    // This is the key of level 1; the dice faces sit one step deeper, with four spaces and a
    // count.
    EXPECT_TRUE(prints().contains("  1"));
    EXPECT_TRUE(prints().contains("    rooms: [\"Well\"]"));
}

TEST_F(GameStatsTest, TwoGamesInOneRunStartFromZeroedCounters) {
    scoring::PlayerData* profile = add_profile();
    add_game();
    book->add_to_die_stats(6, 3);
    // Changes a number deep inside the nested map. If games shared their initial data, this 4
    // would turn up in the second game.
    record->add_to_stat({"dieStats", "d10", "total"}, 4);
    record->game_finished(true);
    game->free();

    add_game();
    EXPECT_EQ(book->get_die_stats().value("d6").at(3).to_int(), 0);
    EXPECT_TRUE(record->data.value("dieStats") == scoring::GameStats::initial_data().value("dieStats"));
    EXPECT_EQ(record->data.value("result").to_int(), 1);
    // The first game's stored record kept its own counts.
    const Value games = profile->get_games();
    ASSERT_GE(games.size(), 1);
    EXPECT_EQ(games.at(0).value("dieStats").value("d6").value(3).to_int(), 1);
    EXPECT_EQ(games.at(0).value("dieStats").value("d10").value("total").to_int(), 4);
}

TEST_F(GameStatsTest, PackedBookAndRecordKeepOrderAndNumberKeys) {
    add_game();
    global->dungeon_level = 3;
    record->add_to_stat({"level", 3, "rooms"}, QVariantList{"Armory"});
    record->add_to_stat({"level", 1, "heroes", "Rogue", "xp"}, 2);
    book->add_to_die_stats(10, 7);
    book->add_to_score("Room", "Zebra Hall", 2);
    book->add_to_score("Room", "Armory", 1);
    book->add_to_score("Odd", "x", 1);

    const Value packed = engine::PackedScene::pack(game);
    // Going through bytes is what could reorder keys or turn a number key into text, so the scene
    // is not rebuilt straight from the packed value.
    const engine::ValueResult bytes = Value::from_cbor(packed.to_cbor());
    ASSERT_TRUE(bytes.ok());
    // Copied now, as the next line destroys the nodes that hold them.
    const Value record_was = record->data, score_was = book->score, dice_was = book->die_stats;
    game->free();

    // A rebuilt run: entering the tree keeps what was restored.
    global->initialized = true;
    engine::Node* back = engine::PackedScene::unpack(bytes.value);
    ASSERT_NE(back, nullptr);
    global->add_child(back);
    auto* r = qobject_cast<scoring::GameStats*>(back->get_node("GameStats"));
    auto* b = qobject_cast<scoring::GameScore*>(back->get_node("Score"));
    ASSERT_TRUE(r && b);
    EXPECT_TRUE(r->data == record_was) << r->data.to_text().toStdString();
    EXPECT_TRUE(b->score == score_was) << b->score.to_text().toStdString();
    EXPECT_TRUE(b->die_stats == dice_was);
    // Level 3 was used before level 1, so it must still come first.
    EXPECT_EQ(r->data.value("level").key_at(0).to_int(), 3);
    // Position 0 is total, so position 7 is face 7, and its key has to come back as a number.
    EXPECT_TRUE(r->data.value("dieStats").value("d10").key_at(7).is_int());
    EXPECT_EQ(b->get_itemized("Room"), "Zebra Hall  +2\nArmory  +1");
    // The nine fixed categories take positions 0 to 8, so the one added by the test sits at 9.
    EXPECT_EQ(b->score.key_at(9).to_string(), "Odd");

    // A record made new while the run is initialized (a later quest) still gets an id.
    auto* fresh = add<scoring::GameStats>(back, "GameStats");
    // The initialized flag alone therefore cannot be what makes a record skip its setup.
    EXPECT_FALSE(fresh->get_gameId().isEmpty());
}

TEST_F(GameStatsTest, ScoringScenesAreRegistered) {
    for (const char* path : {"Scoring/GameScore", "Scoring/GameStats", "Scoring/PlayerData"}) {
        engine::Node* n = engine::SceneRegistry::instance(path);
        ASSERT_NE(n, nullptr) << path;
        EXPECT_EQ(QString(n->metaObject()->className()), "scoring::" + QString(path).section('/', 1)) << path;
        // indexOfProperty gives -1 for a name the class does not declare, so a saved field without
        // a matching property shows up here.
        for (const QString& f : engine::SceneRegistry::saved_fields(n->metaObject()))
            EXPECT_GE(n->metaObject()->indexOfProperty(f.toUtf8().constData()), 0)
                << path << " " << f.toStdString();
        // The instance was not put into a tree, so the test has to delete it.
        delete n;
    }
    // The record is saved under the property name _data, although the tests reach it as data.
    EXPECT_EQ(engine::SceneRegistry::own_saved_fields(&scoring::GameStats::staticMetaObject),
              QStringList({"_data"}));
    EXPECT_TRUE(engine::SceneRegistry::registration_problems().isEmpty());
}

}  // namespace
