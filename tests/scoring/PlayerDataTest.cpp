/*
 * Checks the player profile that outlives single games: score and rank, dice counts, hints,
 * achievements and game records, kept in one encrypted file. The tests look at the node in memory
 * and also at the file, which they read and write directly, past the profile's own code. A profile
 * reads its file when it is added, so content has to be planted before that or followed by
 * load_data. Gained score waits in a queue until update_player_score, an explicit save_data or
 * leaving the tree adds it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ScoringFixtures.h"
#include "engine/CanvasItem.h"
#include "engine/EncryptedFile.h"
#include "engine/Storage.h"
#include "scoring/ProfileFormat.h"

using engine::EncryptedFile;
using engine::Value;
using fixtures::ScoringWorld;
using scoring::PlayerData;

namespace {

// Adds direct access to the profile file, so a test can plant any content before a load and see
// exactly what a save left behind.
class PlayerDataTest : public ScoringWorld {
protected:
    QString path() const { return engine::Storage::user_path(PlayerData::FILE_NAME); }
    // A file that cannot be opened reads as empty bytes, so a missing file shows up as a mismatch
    // against real content.
    QByteArray raw(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed ASSERT leaves just this helper and not the calling test. It also needs a function
    // that returns void, which is why the helper hands nothing back.
    void put_raw(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void store(const Value& profile, const QString& pass = PlayerData::PASS_PHRASE) {
        ASSERT_EQ(EncryptedFile::write_value(path(), profile, pass), engine::Storage::Error::Ok);
    }
    // Decrypts the file anew at each call. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    Value stored() {
        const EncryptedFile::Result r = EncryptedFile::read_value(path(), PlayerData::PASS_PHRASE);
        EXPECT_TRUE(r.ok());
        return r.value;
    }
    // Counts whole printed lines. Files planted through store print none, so they do not add to
    // the count.
    int saves() const { return int(prints().count("Saving player data...")); }
    // A profile node that leaves the tree and frees itself at once.
    void drop(PlayerData* p) { p->free(); }
};

TEST_F(PlayerDataTest, RankLadder) {
    struct Case {
        qint64 score;
        int rank;
        const char* name;
        int party;
        int next;
    };
    // Scores come in pairs around a step: 99 and 100, 874 and 875, 4049 and 4050, 9999 and 10000.
    // A rank is reached at its exact score, and the next rank stops at 21.
    const Case cases[] = {
        {0, 0, "Villager", 1, 1},
        {99, 0, "Villager", 1, 1},
        {100, 1, "Wanderer", 1, 2},
        {874, 7, "Savior", 1, 8},
        {875, 8, "Defender", 2, 9},
        {4049, 16, "Valiant Knight", 2, 17},
        {4050, 17, "Knight of the Realm", 3, 18},
        {9999, 20, "Hero of the Realm", 3, 21},
        {10000, 21, "Legendary Hero", 4, 21},
        {50000, 21, "Legendary Hero", 4, 21},
    };
    PlayerData* p = add_profile();
    for (const Case& c : cases) {
        // Planting the score in the file and loading it again gives each row its own start, with
        // nothing added up from the row before.
        store(Value::map({{"player_score", c.score}}));
        p->load_data();
        ASSERT_EQ(p->get_player_score(), c.score);
        EXPECT_EQ(p->get_unlock_level(), c.rank) << c.score;
        EXPECT_EQ(p->get_rank_name(p->get_unlock_level()), c.name) << c.score;
        EXPECT_EQ(p->get_max_hero_slots(), c.party) << c.score;
        EXPECT_EQ(p->get_next_unlock_level(p->get_unlock_level()), c.next) << c.score;
        EXPECT_TRUE(p->is_unlocked(c.rank)) << c.score;
        // At rank 21 the question about rank 22 is clamped to 21 and answers true; on the lower
        // ranks the next one is still locked.
        EXPECT_EQ(p->is_unlocked(c.rank + 1), c.rank == 21) << c.score;  // clamped past the top
    }
    // Out-of-range indexes from the skins are clamped, never read past the ladder.
    EXPECT_TRUE(p->is_unlocked(-3));
    // 500 is clamped to rank 21, which is open because the last row left the score at 50000. The
    // Sorcerer check below leans on that score too.
    EXPECT_TRUE(p->is_unlocked(500));
    EXPECT_TRUE(p->hero_unlocked("Sorcerer"));
    EXPECT_FALSE(p->hero_unlocked("Nobody"));
    EXPECT_EQ(p->get_hero_name(13), "DwarfMiner Alt");
    // A rank that brings no hero gives an empty name.
    EXPECT_EQ(p->get_hero_name(3), "");
    for (int i = 0; i < PlayerData::RANKS; ++i) {
        const QColor c = PlayerData::rank_color(i);
        EXPECT_GE(c.valueF(), 0.5) << i;
        EXPECT_EQ(c.alphaF(), 1.0) << i;
    }
    EXPECT_NE(PlayerData::rank_color(0), PlayerData::rank_color(1));
    EXPECT_EQ(p->get_child_count(), 0);  // no preview under the global object
    store(Value::map({{"player_score", 150}}));
    p->load_data();
    // 150 reaches rank 1 but not rank 2, so load_data must also take back what the 50000 had
    // opened.
    EXPECT_TRUE(p->hero_unlocked("Rogue"));
    EXPECT_FALSE(p->hero_unlocked("Sorceress"));
    EXPECT_FALSE(p->is_unlocked(2));
}

TEST_F(PlayerDataTest, SaveAndLoadKeepNumberKeysAndOrder) {
    PlayerData* p = add_profile();
    // Adding a profile when there is no file does not create one; that waits for a save.
    EXPECT_FALSE(QFile::exists(path()));
    // Mixes text and number keys and puts them out of sorted order, 3 before 1 and B before A, so
    // sorting or turning numbers into text would show after the reload.
    const Value record =
        Value::map({{"gameId", "2026_12_31_01_02_03"},
                    {"zeta", 1},
                    {"level", Value::map({{3, Value::map({{"rooms", Value::list({"B", "A"})}})}, {1, 2.5}})},
                    {"dieStats", Value::map({{"d6", Value::map({{"total", 1}, {6, 1}, {1, 0}})}})}});
    p->save_game_stats(record);
    p->add_to_die_stats(10, 3);
    p->add_achievement("First Blood");
    p->add_achievement("First Blood");
    // A hint shown for the first time saves the whole profile, so what the calls above added is in
    // the file before the node is dropped.
    EXPECT_TRUE(p->do_hint("AbilityCheck"));
    const Value saved = p->get_player_data();
    drop(p);

    PlayerData* again = add_profile();
    EXPECT_TRUE(again->get_player_data() == saved) << again->get_player_data().to_text().toStdString();
    EXPECT_EQ(again->get_games().at(0).to_text(), record.to_text());
    // One roll in slot 0 and one for face 3 in slot 3.
    EXPECT_EQ(again->get_die_stats("d10").to_text(), "[1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0]");
    EXPECT_TRUE(again->is_achieved("First Blood"));
    EXPECT_FALSE(again->is_achieved(""));
    EXPECT_TRUE(again->has_hint("AbilityCheck"));
    // A die the profile does not keep gives no value at all, not a list of zeros.
    EXPECT_TRUE(again->get_die_stats("d20").is_none());
}

TEST_F(PlayerDataTest, UnreadableFilesGiveDefaultsAndAreKeptAside) {
    const QString other = engine::Storage::user_path("settings.cfg");
    // A neighbour in the same folder, to show that setting a bad profile aside touches no other
    // file.
    put_raw(other, "untouched");
    const QByteArray good =
        EncryptedFile::encrypt(Value::map({{"player_score", 777}}).to_cbor(), PlayerData::PASS_PHRASE);
    QByteArray newer_header = good;
    newer_header[8] = 2;  // the version field follows the magic
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray random(300, '\0');
    // A fixed formula in place of a real random source gives the same bytes on every run, starting
    // with 13 and 151.
    for (int i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
    const Case cases[] = {
        {"wrong pass phrase",
         EncryptedFile::encrypt(Value::map({{"player_score", 777}}).to_cbor(), "SomeoneElse")},
        {"truncated", good.left(good.size() - 5)},
        {"random bytes", random},
        {"newer file version", newer_header},
        {"newer profile version",
         EncryptedFile::encrypt(Value::map({{"player_score", 777}, {"version", 2}}).to_cbor(),
                                PlayerData::PASS_PHRASE)},
        {"not a map", EncryptedFile::encrypt(Value::list({777}).to_cbor(), PlayerData::PASS_PHRASE)},
        {"not a value", EncryptedFile::encrypt("\xff\xff\x01", PlayerData::PASS_PHRASE)},
    };
    int round = 0;
    // The aside files pile up over the rounds, from .bad and .bad2 to .bad7 for the seventh case,
    // so each later round also checks that names already taken are skipped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_raw(path(), c.bytes);
        PlayerData* p = add_profile();
        // The cases fail at different depths: decryption, file header, value encoding, the
        // profile's shape and its version. The outcome is the same for them, full defaults with
        // nothing of the 777 taken over.
        EXPECT_TRUE(p->get_player_data() == scoring::ProfileFormat::defaults());
        EXPECT_EQ(raw(path()), c.bytes);  // reading leaves it alone
        const QStringList errors = take_errors();
        ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
        EXPECT_TRUE(errors[0].contains(path())) << errors[0].toStdString();

        // The first save keeps the bad file beside the new one, never over an older one.
        EXPECT_TRUE(p->do_hint("Die"));
        const QString aside = path() + ".bad" + (round == 0 ? QString() : QString::number(round + 1));
        EXPECT_EQ(raw(aside), c.bytes) << aside.toStdString();
        EXPECT_EQ(stored().value("hints").to_text(), "[\"Die\"]");
        // Later saves write the good file only.
        p->reset_hints();
        // The bad file is set aside once; the second save must not do the same to the good file it
        // replaces. In round 0 this looks for .bad2.
        EXPECT_FALSE(QFile::exists(path() + ".bad" + QString::number(round + 2)));
        drop(p);
        ++round;
    }
    // The first aside file has come through six more rounds unchanged.
    EXPECT_EQ(raw(path() + ".bad"), cases[0].bytes);
    EXPECT_EQ(raw(other), "untouched");
}

TEST_F(PlayerDataTest, MergeTakesKnownKeysThatFitAndKeepsDefaultsForTheRest) {
    const Value game = Value::map({{"gameId", "g1"}, {"result", 2}});
    store(Value::map({{"mine", "extra"},
                      {"player_score", 1200},
                      {"d6", Value::list({1, 2, 3})},  // short
                      {"d10", Value::list({10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
                      {"games", Value::list({game, "not a record"})},
                      {"achievements", "not a list"}}));
    // Keys are judged one by one, so a bad one costs only itself. The unknown key mine is dropped
    // and the missing hints get their default without a message; the three misfits are reported.
    PlayerData* p = add_profile();
    const Value d = p->get_player_data();
    EXPECT_FALSE(d.contains("mine"));
    EXPECT_EQ(d.value("hints").to_text(), "[]");
    EXPECT_EQ(d.value("player_score").to_int(), 1200);
    // d6 needs 7 counts and the file has 3, so the list is replaced whole and not padded.
    EXPECT_EQ(d.value("d6").to_text(), "[0, 0, 0, 0, 0, 0, 0]");
    EXPECT_EQ(d.value("d10").at(0).to_int(), 10);
    // Here the list survives with the entry that is a record; the loose text is dropped and
    // counted in the message.
    EXPECT_EQ(d.value("games").to_text(), Value::list({game}).to_text());
    EXPECT_EQ(d.value("achievements").to_text(), "[]");
    QStringList errors = take_errors();
    // Sorting frees the checks from the order in which the keys are examined; the messages then
    // come as achievements, d6, games.
    errors.sort();
    ASSERT_EQ(errors.size(), 3) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].endsWith("\"achievements\" is not a list; kept it empty"))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[1].endsWith("\"d6\" is not a list of 7 counts; kept zeros"))
        << errors[1].toStdString();
    EXPECT_TRUE(errors[2].endsWith("\"games\": dropped 1 entries that are not records"))
        << errors[2].toStdString();
    // Key order is the default profile's.
    EXPECT_EQ(d.key_at(0).to_string(), "player_score");
    // A text score keeps 0.
    drop(p);
    store(Value::map({{"player_score", "lots"}}));
    p = add_profile();
    EXPECT_EQ(p->get_player_score(), 0);
    EXPECT_EQ(take_errors().size(), 1);
}

TEST_F(PlayerDataTest, ScoreQueueWaitsForTheTavern) {
    store(Value::map({{"player_score", 100}}));
    PlayerData* p = add_profile();
    add_game();
    // Gains that are not positive are passed over, so the score later becomes 100 + 50 = 150 and
    // not 130.
    for (qint64 gain : {50, 0, -20}) p->add_to_player_score(gain);
    // Saves the profile makes on its own (a record stored, a hint) leave the queue for the tavern.
    record->game_finished(true);
    EXPECT_TRUE(p->do_hint("Tavern"));
    EXPECT_EQ(p->get_player_score(), 100);
    EXPECT_EQ(stored().value("player_score").to_int(), 100);
    // This step moves the queue into the score and returns the new score. The second call finds
    // nothing queued and returns 150 again.
    EXPECT_EQ(p->call("update_player_score").toLongLong(), 150);
    EXPECT_EQ(p->update_player_score(), 150);

    // Leaving the tree with a queue saves it.
    p->add_to_player_score(25);
    drop(p);
    // 150 + 25 = 175. The node is gone by now, so the file is the one place left to look.
    EXPECT_EQ(stored().value("player_score").to_int(), 175);
}

TEST_F(PlayerDataTest, HintsAreShownOnceAndNeverWithAllHintsOff) {
    PlayerData* p = add_profile();
    EXPECT_FALSE(p->do_hint(""));
    EXPECT_FALSE(p->has_hint(""));
    EXPECT_TRUE(p->do_hint("Lowest"));
    // do_hint answers whether the hint should be shown, and notes and saves it when the answer is
    // yes. A repeat answers no and writes nothing, so the count stays at 1.
    const int after_first = saves();
    EXPECT_EQ(after_first, 1);
    EXPECT_FALSE(p->do_hint("Lowest"));
    EXPECT_EQ(saves(), after_first);
    EXPECT_TRUE(p->has_hint("Lowest"));

    global->ALL_HINTS_OFF = true;
    // With hints off, has_hint claims that Damage was shown and do_hint refuses it without noting
    // it, so the hint is not used up while the switch is on.
    EXPECT_TRUE(p->has_hint("Damage"));
    EXPECT_FALSE(p->do_hint("Damage"));
    EXPECT_EQ(p->get_player_data().value("hints").to_text(), "[\"Lowest\"]");
    EXPECT_EQ(saves(), after_first);

    global->ALL_HINTS_OFF = false;
    p->reset_hints();
    EXPECT_FALSE(p->has_hint("Lowest"));
    EXPECT_EQ(stored().value("hints").to_text(), "[]");
}

TEST_F(PlayerDataTest, RecordsAreReplacedByIdAndTheLegacyLengthMovesOnce) {
    store(Value::map({{"games", Value::list({Value::map({{"gameId", "a"}, {"time_elasped", 12.5}}),
                                             Value::map({{"gameId", "b"}, {"gameLength", 3.0}})})}}));
    PlayerData* p = add_profile();
    Value games = p->get_games();
    // The old key time_elasped is stored with this spelling, so it has to be matched as it is. Its
    // 12.5 moves to gameLength, and record b, which has the new key already, stays the same.
    EXPECT_EQ(games.to_text(),
              "[{\"gameId\": \"a\", \"gameLength\": 12.5}, {\"gameId\": \"b\", \"gameLength\": 3.0}]");
    EXPECT_EQ(saves(), 1);
    p->get_games();
    // The move was saved once; a second read finds nothing left to move and writes nothing.
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(stored().value("games").to_text(), games.to_text());

    // Replacing takes out the old record with this id and appends the new one, so a ends up behind
    // b.
    p->save_game_stats(Value::map({{"gameId", "a"}, {"gameLength", 20.0}}));
    p->save_game_stats(Value::map({{"no id", 1}}));  // ignored
    EXPECT_EQ(p->get_games().to_text(),
              "[{\"gameId\": \"b\", \"gameLength\": 3.0}, {\"gameId\": \"a\", \"gameLength\": 20.0}]");
    // One save for the moved key and one for record a; the record without an id caused none.
    EXPECT_EQ(saves(), 2);
}

TEST_F(PlayerDataTest, EverySaveWritesTheRunningRecordAsItStands) {
    PlayerData* p = add_profile();
    add_game();
    record->new_game();
    record->add_to_stat({"level", 1, "heroes", "Rogue", "xp"}, 3);
    book->add_to_die_stats(6, 2);
    // Nothing hands the record over after new_game stored it. The save made for this hint has to
    // fetch the running record itself, or the file would lack the 3 xp and the die roll.
    EXPECT_TRUE(p->do_hint("Die"));
    const Value in_file = stored().value("games").at(0);
    EXPECT_TRUE(in_file == record->data) << in_file.to_text().toStdString();
    EXPECT_TRUE(p->get_games().at(0) == record->data);
    // Once the game scene is gone, the last stored state stays.
    const Value last = record->data;
    game->free();
    // The record's node is gone, so this save has to make do with the copy kept from the save
    // before.
    p->reset_hints();
    EXPECT_TRUE(stored().value("games").at(0) == last);
}

TEST_F(PlayerDataTest, DebugSavesPruneAbandonedGames) {
    store(Value::map({{"games", Value::list({Value::map({{"gameId", "a"}, {"result", 1}}),
                                             Value::map({{"gameId", "b"}, {"result", 2}}),
                                             Value::map({{"gameId", "c"}, {"result", 1}}),
                                             Value::map({{"gameId", "d"}, {"result", 0}})})}}));
    PlayerData* p = add_profile();
    p->reset_hints();
    EXPECT_EQ(stored().value("games").size(), 4);
    global->DEBUG = true;
    // With DEBUG on, a save drops the records whose result is still 1, so a and c go, while b with
    // 2 and d with 0 stay. The same call without DEBUG kept all four.
    p->reset_hints();
    EXPECT_EQ(stored().value("games").to_text(),
              "[{\"gameId\": \"b\", \"result\": 2}, {\"gameId\": \"d\", \"result\": 0}]");
    EXPECT_TRUE(prints().contains("Pruning abandoned games"));
}

TEST_F(PlayerDataTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    store(Value::map({{"player_score", 300}}));
    const QByteArray before = raw(path());
    PlayerData* p = add_profile();
    p->add_to_player_score(10);
    // Makes the write fail before the rename that would put the new file in the old one's place.
    // The switch belongs to the storage and not to this profile, so it has to be off again before
    // the next save.
    engine::Storage::set_fail_before_rename(true);
    EXPECT_FALSE(p->save_data());
    engine::Storage::set_fail_before_rename(false);
    EXPECT_EQ(raw(path()), before);
    EXPECT_EQ(take_errors().size(), 1);
    // The queue had already been added when the write failed, and the retry does not add it again:
    // 300 + 10 = 310, not 320.
    EXPECT_EQ(p->get_player_score(), 310);
    EXPECT_TRUE(p->save_data());
    EXPECT_EQ(stored().value("player_score").to_int(), 310);
}

TEST_F(PlayerDataTest, OnItsOwnItLaysOutTheRankColours) {
    // Placed under the root instead of the global object, the profile adds a preview of three
    // colour fields per rank, named by rank and candidate number.
    auto* p = add<PlayerData>(root(), "PlayerData");
    ASSERT_EQ(p->get_child_count(), 3 * PlayerData::RANKS);
    auto* last = qobject_cast<engine::Control*>(p->get_node("Rank21_2"));
    ASSERT_NE(last, nullptr);
    // Rank 21 sits at 65 * 21 = 1365. With a height of 60, a row step of 65 leaves a gap of 5.
    EXPECT_EQ(last->get_position(), QPointF(1100, 65 * 21));
    EXPECT_EQ(last->get_size(), QSizeF(500, 60));
    const std::array<QColor, 3> c = PlayerData::rank_candidates(21);
    EXPECT_EQ(last->get_self_modulate(), c[2]);
    EXPECT_EQ(qobject_cast<engine::Control*>(p->get_node("Rank0_0"))->get_self_modulate(),
              PlayerData::rank_color(0));
    const quint32 hash = PlayerData::rank_hash(21);
    // Both hues come from the same hash with different divisors. A hash of 1000 would give 280 /
    // 360 = 0.778 and 1000 / 1024 = 0.977. The margin is needed because QColor stores its
    // components as 16-bit integers.
    EXPECT_NEAR(c[1].hsvHueF(), double(hash % 360) / 360.0, 1e-3);
    EXPECT_NEAR(c[2].hsvHueF(), double(hash % 1024) / 1024.0, 1e-3);
    for (const QColor& k : {c[1], c[2]}) {
        EXPECT_NEAR(k.hsvSaturationF(), 0.75, 1e-3);
        EXPECT_NEAR(k.valueF(), 0.5, 1e-3);
    }
}

}  // namespace
