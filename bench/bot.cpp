// One whole game of the seeded bot, headless on the virtual clock at full speed: the program
// started, a run played through the input path to its end, every check after every action. Prints
// the CPU time of the process per game (worker threads included) and what the game held.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <cstdio>

#include "bot/Bot.h"

namespace {

// The seed of the benchmark game (BOT_BENCH_SEED), played for at most 1500 actions.
uint64_t bench_seed() {
    const QByteArray v = qgetenv("BOT_BENCH_SEED");
    return v.isEmpty() ? 2 : v.toULongLong();
}

// The bot's world outside a test: the same set-up, played by hand.
class BenchBot : public bot::BotWorld {
public:
    BenchBot() { SetUp(); }
    ~BenchBot() override { TearDown(); }
    void TestBody() override {}
};

void BM_WholeGame(benchmark::State& state) {
    const uint64_t seed = bench_seed();
    BenchBot world;
    bot::BotWorld::Outcome last;
    for (auto _ : state) last = world.play(seed, 1500, 3600.0);
    fprintf(stderr, "%s\n", qPrintable(bot::BotWorld::summary(seed, last)));
    if (!last.failure.isEmpty()) state.SkipWithError(qPrintable(last.failure));
    state.counters["actions"] = last.steps;
    state.counters["fights"] = last.fights;
    state.counters["level"] = last.level;
    state.counters["game_s"] = last.game_time;
}
// Games played (BOT_BENCH_GAMES, 3 by default); one is enough under a profiler.
int bench_games() {
    const int n = qEnvironmentVariableIntValue("BOT_BENCH_GAMES");
    return n > 0 ? n : 3;
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond)->Iterations(bench_games())->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}
