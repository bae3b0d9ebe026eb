/*
 * Supplies seeded noise and a second-order filter, both stepped one sample at a time. Each object
 * carries its state from call to call, so the order of calls decides the output. A caller seeds an
 * Rng and draws from it, or tunes a Biquad with set and then feeds samples through run.
 */
#pragma once
// Small deterministic building blocks: the same input always gives the same samples.
#include <cmath>
#include <cstdint>

namespace synth {

constexpr double PI = 3.14159265358979323846;

// xorshift64*: our own generator, so no library's distribution changes the bytes.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
        // Xorshift maps a zero state to zero, so the generator would return 0 forever.
        if (s_ == 0) s_ = 1;
    }
    uint64_t next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return s_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [-1, 1).
    double bipolar() { return double(next() >> 11) / double(1ull << 52) - 1.0; }
    double unit() { return double(next() >> 11) / double(1ull << 53); }

private:
    uint64_t s_;
};

// A biquad from the usual cookbook formulas.
class Biquad {
public:
    enum class Kind { Lowpass, Highpass, Bandpass };
    void set(Kind kind, double freq, double q, double rate) {
        // Keeps w between zero and pi: at 44100 Hz the cutoff stays within 10 to 19845 Hz. Only
        // coefficients change in set, so a filter can be retuned between samples without losing
        // its history. q must not be zero, as alpha divides by it.
        freq = std::fmin(std::fmax(freq, 10.0), rate * 0.45);
        const double w = 2 * PI * freq / rate, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
        double b0, b1, b2;
        switch (kind) {
            case Kind::Lowpass:
                b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
                break;
            case Kind::Highpass:
                b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
                break;
            default:
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
        }
        const double a0 = 1 + alpha;
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
    }
    double run(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace synth
