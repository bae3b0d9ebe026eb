#pragma once
#include <string>
#include <vector>

#include "Recipe.h"

namespace synth {

// A sound effect: layers ("voice") of tones and noise, each shaped by an envelope and filters,
// with pitch and filter sweeps and repeats, mixed and scaled to a peak level.
//
//   length 0.3              seconds of output
//   peak -12                dBFS of the loudest sample
//   voice                   starts a layer; the lines below shape it
//     tone sine 880 to 440 exp     sine, triangle, square or saw; optional sweep (linear or exp)
//     noise pink seed 4            white, pink or brown
//     filter lowpass 3000 to 800 q 0.7   lowpass, highpass or bandpass, optional sweep
//     env 0.002 0.01 0.12 curve 3  attack, hold, decay (seconds), decay steepness
//     gain 0.5 / start 0.05 / drive 2
//     repeat 6 every 0.06 accel 1.2 fade 0.8 jitter 0.01 seed 9 detune 40
class Effect {
public:
    static constexpr int RATE = 44100;
    bool parse(const Recipe& recipe, std::string* error);
    std::vector<double> render() const;
    double peak_dbfs() const { return peak_db_; }

private:
    struct Filter {
        int kind = 0;  // 0 lowpass, 1 highpass, 2 bandpass
        double from = 1000, to = 1000, q = 0.707;
    };
    struct Voice {
        enum class Source { Tone, Noise } source = Source::Tone;
        int wave = 0;   // 0 sine, 1 triangle, 2 square, 3 saw
        int color = 0;  // 0 white, 1 pink, 2 brown
        double f0 = 440, f1 = 440;
        bool exp_sweep = false;
        unsigned seed = 1;
        std::vector<Filter> filters;
        double attack = 0.001, hold = 0.0, decay = 0.1, curve = 2.0;
        double gain = 1.0, start = 0.0, drive = 0.0;
        int repeats = 1;
        double every = 0.1, accel = 1.0, fade = 1.0, jitter = 0.0, detune_cents = 0.0;
        unsigned repeat_seed = 1;
    };
    void render_voice(const Voice& v, std::vector<double>& out) const;

    double length_ = 0.5;
    double peak_db_ = -12.0;
    std::vector<Voice> voices_;
};

}  // namespace synth
