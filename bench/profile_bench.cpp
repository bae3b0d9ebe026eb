// The player profile with 500 game records: saving (encrypt and write atomically) and loading
// (read, decrypt, check and merge). The key is derived once per run; the counter shows it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/EncryptedFile.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "scoring/GameStats.h"
#include "scoring/PlayerData.h"
#include "scoring/ProfileFormat.h"

namespace {

// Measures saving and loading a player profile filled with many game records, and the single steps
// behind a load. full_record makes one record, Fixture copies it into a profile file and loads
// that, and fixture() shares the one result among all the benchmarks. The benchmarks that go
// through the profile also report how many key derivations fell inside their timed loops. main
// installs the application object and the log sink before any of this is built.
constexpr int GAMES = 500;

// One finished game as the counters of a five-level game with a party of four leave it.
engine::Value full_record() {
    scoring::GameStats stats;
    const char* heroes[] = {"Crusader", "Rogue", "Sorceress", "DwarfMiner Alt"};
    const char* abilities[] = {"strength", "agility", "intellect", "vitality"};
    for (int level = 1; level <= 5; ++level) {
        for (const char* hero : heroes) {
            for (const char* ability : abilities) {
                stats.add_to_stat({"level", level, "heroes", hero, ability, "level"}, 3 + level);
                stats.add_to_stat({"level", level, "heroes", hero, ability, "check", "passed"}, 2);
                stats.add_to_stat({"level", level, "heroes", hero, ability, "check", "failed"}, 1);
            }
            stats.add_to_stat({"level", level, "heroes", hero, "weapon_damage"}, 2);
            for (const char* k : {"hit", "tie", "miss"})
                stats.add_to_stat({"level", level, "heroes", hero, "combat", k}, 3);
            for (const char* k : {"reroll", "minus", "plus"})
                stats.add_to_stat({"level", level, "heroes", hero, "luck", k}, 1);
            for (const char* k : {"health", "xp", "damage"})
                stats.add_to_stat({"level", level, "heroes", hero, k}, 4);
        }
        for (int item = 0; item < 6; ++item) {
            // level * 10 + item keeps the titles of the levels apart: 10 to 15 on level 1, 50 to
            // 55 on level 5.
            const QString title = QStringLiteral("Loot card %1").arg(level * 10 + item);
            stats.add_to_stat({"level", level, "inventory", title, "acquired", "drawn"}, 1);
            stats.add_to_stat({"level", level, "inventory", title, "used", "Monster"}, 1);
        }
        for (int room = 0; room < 8; ++room)
            stats.add_to_stat({"level", level, "rooms"}, QVariantList{QStringLiteral("Room %1").arg(room)});
    }
    for (int face = 1; face <= 10; ++face) stats.add_to_stat({"dieStats", "d10", face}, 12);
    stats.data.insert("result", 2);
    stats.data.insert("gameLength", 42.5);
    return stats.data;
}

struct Fixture {
    // Declared before profile, so the folder is removed only after the profile is gone.
    QTemporaryDir dir;
    scoring::PlayerData profile;
    Fixture() {
        // Must come before file_path() is asked for below, so that the user folder already points
        // at the temporary one.
        qputenv("GLOAMHOLD_USER_DIR", dir.path().toUtf8());
        const engine::Value record = full_record();
        engine::Value games = engine::Value::list();
        for (int i = 0; i < GAMES; ++i) {
            // record is const and shared, so each game takes a copy and gets its own gameId.
            engine::Value r = record;
            // Padded to three digits: game 7 ends in "_007", game 499 in "_499", so the ids are
            // distinct and equally long.
            r.insert("gameId", QStringLiteral("2026_01_01_00_00_%1").arg(i, 3, 10, QLatin1Char('0')));
            games.append(r);
        }
        // Starting from the defaults leaves the other parts of the profile as a new one has them;
        // just the games are put in.
        engine::Value data = scoring::ProfileFormat::defaults();
        data.insert("games", games);
        // The file is written directly and then read with load_data, so the profile gets its games
        // by the same way the load benchmark times.
        engine::EncryptedFile::write_value(profile.file_path(), data, scoring::PlayerData::PASS_PHRASE);
        profile.load_data();
    }
};

Fixture& fixture() {
    // Built on the first call and not at program start, so main has set up the log sink by then.
    // Later calls reuse it and skip the costly setup.
    static Fixture f;
    return f;
}

void BM_SaveProfile500Games(benchmark::State& state) {
    Fixture& f = fixture();
    f.profile.save_data(false);  // the one key derivation of the run happens before timing
    // Read after the untimed save, so the difference taken at the end covers the timed loop alone.
    const int derived = engine::EncryptedFile::derivations();
    for (auto _ : state) benchmark::DoNotOptimize(f.profile.save_data(false));
    state.counters["file_kB"] = double(QFileInfo(f.profile.file_path()).size()) / 1024.0;
    state.counters["derivations_while_timed"] = engine::EncryptedFile::derivations() - derived;
}

void BM_LoadProfile500Games(benchmark::State& state) {
    Fixture& f = fixture();
    // Writes the file anew, so the load does not depend on which benchmark ran before.
    f.profile.save_data(false);
    const int derived = engine::EncryptedFile::derivations();
    for (auto _ : state) benchmark::DoNotOptimize(f.profile.load_data());
    // Checked once after the loop, on what the last load left in the profile.
    if (f.profile.get_games().size() != GAMES) state.SkipWithError("the profile did not load whole");
    state.counters["derivations_while_timed"] = engine::EncryptedFile::derivations() - derived;
}

// The parts of a load: decrypting, decoding the CBOR, checking and merging.
void BM_LoadParts(benchmark::State& state) {
    Fixture& f = fixture();
    const QByteArray plain = f.profile.get_player_data().to_cbor();
    const QByteArray blob = engine::EncryptedFile::encrypt(plain, scoring::PlayerData::PASS_PHRASE);
    // Taken before the loop, so the decrypt case does not include deriving the key.
    const engine::EncryptedFile::Key key = engine::EncryptedFile::key_for(scoring::PlayerData::PASS_PHRASE);
    const engine::Value decoded = engine::Value::from_cbor(plain).value;
    for (auto _ : state) {
        // The argument comes from DenseRange(0, 3) at the registration. A new part needs a case
        // here, a wider range there and a label below.
        switch (state.range(0)) {
            case 0:
                benchmark::DoNotOptimize(engine::EncryptedFile::decrypt(blob, key));
                break;
            case 1:
                benchmark::DoNotOptimize(engine::Value::from_cbor(plain));
                break;
            case 2:
                benchmark::DoNotOptimize(scoring::ProfileFormat::merge(decoded));
                break;
            case 3:
                // The way opposite to case 1, for comparing encoding with decoding on the same
                // data.
                benchmark::DoNotOptimize(decoded.to_cbor());
                break;
        }
    }
    state.SetLabel(state.range(0) == 0   ? "decrypt"
                   : state.range(0) == 1 ? "decode"
                   : state.range(0) == 2 ? "check and merge"
                                         : "encode");
}

BENCHMARK(BM_SaveProfile500Games)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProfile500Games)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadParts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The profile's progress lines would drown the figures.
    engine::Log::set_sink([](engine::Log::Level level, const QString& line) {
        // Print lines are dropped; the other levels go to stderr, apart from the results on
        // stdout.
        if (level != engine::Log::Level::Print) fprintf(stderr, "%s\n", qPrintable(line));
    });
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program before the slow fixture is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
