#pragma once
#include <cstdint>
#include <random>
#include <vector>

namespace engine {

// A seedable generator. The rules draw from rules(), and only from it, so a seed replays a game;
// cosmetic effects draw from cosmetic() so that what is drawn never changes a game's course.
class Random {
public:
    explicit Random(uint64_t seed = 0) : engine_(seed), seed_(seed) {}

    void seed(uint64_t s) {
        seed_ = s;
        engine_.seed(s);
    }
    uint64_t get_seed() const { return seed_; }
    // Seeds from the wall clock and returns the seed used.
    uint64_t randomize();

    uint32_t randi() { return uint32_t(engine_() >> 32); }
    // Uniform in [0, 1).
    double randf() { return double(engine_() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform whole number in [lo, hi]; lo when hi < lo.
    int64_t range(int64_t lo, int64_t hi);
    double rangef(double lo, double hi) { return lo + (hi - lo) * randf(); }

    template <class T>
    void shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[size_t(range(0, int64_t(i) - 1))]);
    }

    static Random& rules();
    static Random& cosmetic();

private:
    std::mt19937_64 engine_;
    uint64_t seed_;
};

}  // namespace engine
