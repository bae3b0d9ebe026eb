/*
 * Seeds the generator from the clock, draws unbiased whole numbers, and holds two shared
 * generators with fixed starting seeds, built on first use.
 */
#include "engine/Random.h"

#include <chrono>

namespace engine {

uint64_t Random::randomize() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    seed(uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    return seed_;
}

int64_t Random::range(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    const uint64_t span = uint64_t(hi - lo) + 1;
    if (span == 0) return int64_t(engine_());
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For 0 to 5 the span is 6 and limit is the largest multiple of 6 in 64 bits, so the top four
    // raw values are drawn again.
    uint64_t r;
    do {
        r = engine_();
    } while (r >= limit);
    return lo + int64_t(r % span);
}

Random& Random::rules() {
    static Random r(1);
    return r;
}

Random& Random::cosmetic() {
    static Random r(2);
    return r;
}

}  // namespace engine
