// Whole games played by the seeded bot. Each test instance is a case of a few seeds played one
// after another (BOT_SEED_BASE + case * SEEDS_PER_CASE + i), so that ctest runs the cases in
// parallel; tools/soak runs many bases the same way and replays a case with BOT_VERBOSE.
// A game that reaches the bound on actions is counted unfinished, not failed (the bound of game
// time is the one a game must keep), but a game that stalls fails; BOT_MAX_STEPS changes it (the soak plays
// longer games, the sanitizer run shorter ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "bot/Bot.h"
#include "core/Card.h"
#include "engine/SceneRegistry.h"

namespace {

constexpr int CASES = 40;
constexpr int SEEDS_PER_CASE = 5;
// Short games keep the 200 seeds of a test run within a few minutes; tools/soak plays longer ones.
constexpr int MAX_STEPS = 300;
constexpr double MAX_GAME_TIME = 3600.0;

// Faults the bot has found that wait for their owners' fix: still printed (as "known fault") and
// counted by the soak, but they do not fail the run, so that a new fault stands out.
// Each entry is a fragment of a failure's text.
const std::vector<const char*> KNOWN_FAULTS = {};

// A stall (nothing the strategy watches changed for a long run of actions) fails like a fault: a
// screen whose way on the bot misses is a bot fault, a screen with no way on is a soft lock of the
// game. Seeds that stall on a soft lock waiting for its fix, with what is stuck.
const std::map<uint64_t, const char*> KNOWN_STALLS = {
};

int max_steps() {
    const QByteArray v = qgetenv("BOT_MAX_STEPS");
    return v.isEmpty() ? MAX_STEPS : v.toInt();
}

class BotGame : public bot::BotWorld, public testing::WithParamInterface<int> {};

// The registered card classes, printed once per case, so that the soak can name the ones the bot
// never acted on.
void print_card_classes() {
    for (const QString& name : engine::SceneRegistry::registered_classes()) {
        const QMetaObject* m = engine::SceneRegistry::find_class(name);
        if (m && m->inherits(&core::Card::staticMetaObject)) printf("bot: card class %s\n", qPrintable(name));
    }
}

void print_coverage(const bot::Coverage& c) {
    for (const auto& [kind, n] : c.kinds) printf("bot: covered %d %s\n", n, qPrintable(kind));
    for (int i = 0; i < bot::AIMS; ++i)
        printf("bot: covered %d aim %s\n", c.aims[i], bot::aim_name(bot::Aim(i)));
}

TEST_P(BotGame, PlaysWithoutLosingOrBreakingAnything) {
    const uint64_t first = bot::seed_base() + uint64_t(GetParam()) * SEEDS_PER_CASE;
    if (qEnvironmentVariableIsSet("BOT_COVERAGE")) print_card_classes();
    for (uint64_t seed = first; seed < first + SEEDS_PER_CASE; ++seed) {
        const Outcome o = play(seed, max_steps(), MAX_GAME_TIME);
        printf("%s\n", qPrintable(summary(seed, o)));
        fflush(stdout);
        QString failure = o.failure;
        if (o.result == bot::Result::Stalled) {
            QString actions;
            for (const QString& a : last_actions()) actions += QStringLiteral("\n  ") + a;
            printf("stalled: seed %llu, step %d: %s\nlast actions:%s\nreplay: tools/soak --replay %llu\n",
                   (unsigned long long)seed, o.steps, qPrintable(o.stall), qPrintable(actions),
                   (unsigned long long)seed);
            failure = QStringLiteral("stalled: ") + o.stall;
            if (const auto it = KNOWN_STALLS.find(seed); it != KNOWN_STALLS.end())
                failure += QStringLiteral(" (known: %1)").arg(QLatin1String(it->second));
        }
        if (failure.isEmpty()) continue;
        QString actions;
        for (const QString& a : last_actions()) actions += QStringLiteral("\n  ") + a;
        const bool known = (o.result == bot::Result::Stalled && KNOWN_STALLS.count(seed)) ||
                           std::any_of(KNOWN_FAULTS.begin(), KNOWN_FAULTS.end(),
                                       [&](const char* k) { return o.failure.contains(QLatin1String(k)); });
        const std::string report = "seed " + std::to_string(seed) + ", step " + std::to_string(o.steps) +
                                   ": " + failure.toStdString() + "\nlast actions:" + actions.toStdString() +
                                   "\nreplay: tools/soak --replay " + std::to_string(seed);
        if (known)
            printf("known fault: %s\n", report.c_str());
        else
            ADD_FAILURE() << report;
    }
    if (qEnvironmentVariableIsSet("BOT_COVERAGE")) print_coverage(coverage());
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotGame, testing::Range(0, CASES));

}  // namespace

namespace {

// The strategy's purpose: a game goes somewhere. A few seeds played for a short bound each must
// mostly end or leave the first level, so that a change to the weights that lets the bot idle in
// menus, viewers or loops shows here before the soak.
class BotStrategy : public bot::BotWorld {};

TEST_F(BotStrategy, MostShortGamesEndOrLeaveTheFirstLevel) {
    constexpr int SEEDS = 6;
    constexpr int STEPS = 400;
    // The sanitizer run plays short games only; they are too short to judge.
    if (qEnvironmentVariableIsSet("BOT_MAX_STEPS") && max_steps() < STEPS)
        GTEST_SKIP() << "BOT_MAX_STEPS is below " << STEPS;
    int moved_on = 0;
    QStringList lines;
    for (uint64_t seed = 1; seed <= SEEDS; ++seed) {
        const Outcome o = play(seed, STEPS, MAX_GAME_TIME);
        lines << summary(seed, o);
        if (o.result == bot::Result::Victory || o.result == bot::Result::Defeat || o.level >= 2) ++moved_on;
    }
    EXPECT_GE(moved_on, SEEDS / 2) << qPrintable(lines.join(QLatin1Char('\n')));
}

}  // namespace
