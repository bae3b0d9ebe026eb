// Whole games played by the seeded bot. Each test instance is one seed (BOT_SEED_BASE + its
// number); tools/soak runs many bases in parallel and replays one with BOT_VERBOSE.
#include <gtest/gtest.h>

#include "bot/Bot.h"

namespace {

constexpr int SEEDS = 20;
constexpr int MAX_STEPS = 400;
constexpr double MAX_GAME_TIME = 3600.0;

class BotGame : public bot::BotWorld, public testing::WithParamInterface<int> {};

TEST_P(BotGame, PlaysWithoutLosingOrBreakingAnything) {
    const uint64_t seed = bot::seed_base() + uint64_t(GetParam());
    const Outcome o = play(seed, MAX_STEPS, MAX_GAME_TIME);
    if (!o.failure.isEmpty()) {
        QString actions;
        for (const QString& a : last_actions()) actions += QStringLiteral("\n  ") + a;
        ADD_FAILURE() << "seed " << seed << ", step " << o.steps << ": " << o.failure.toStdString()
                      << "\nlast actions:" << actions.toStdString() << "\nreplay: tools/soak --replay "
                      << seed;
    }
    RecordProperty("steps", o.steps);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotGame, testing::Range(0, SEEDS));

}  // namespace
