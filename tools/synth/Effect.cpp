/*
 * Turns a recipe into a mono buffer of samples in two steps. parse walks the lines once and fills
 * voices_: a 'voice' line opens a layer and the lines after it shape that layer. render then adds
 * each voice, repeat by repeat, into one buffer of length_ seconds. Random draws come from seeds
 * held in the voice, so rendering twice gives the same samples. The mix leaves render unscaled;
 * the wanted peak is only stored for the caller to read.
 */
#include "Effect.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"

namespace synth {

namespace {

// The position found is stored as a wave, color or filter kind, so the order of each name list
// must match the numbers tested when rendering.
int index_of(const std::string& w, std::initializer_list<const char*> names) {
    int i = 0;
    for (const char* n : names) {
        if (w == n) return i;
        ++i;
    }
    return -1;
}

double oscillator(int wave, double phase) {
    // Wraps the phase into [0, 1), so the caller may let it grow. The triangle is -1 at p = 0, 0
    // at 0.25 and 1 at 0.5.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case 1:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case 2:
            return p < 0.5 ? 1.0 : -1.0;
        case 3:
            return 2 * p - 1;
        default:
            return std::sin(2 * PI * p);
    }
}

}  // namespace

// Stops at the first bad line and puts the message in error. Whatever was read before that stays
// in the object, so render only after a true result.
bool Effect::parse(const Recipe& r, std::string* error) {
    Voice* v = nullptr;
    for (const RecipeLine& line : r.lines()) {
        const auto& w = line.words;
        auto num = [&](size_t i, double* out) {
            if (i < w.size() && to_number(w[i], out)) return true;
            *error = r.where(line, "'" + w[0] + "' needs a number as word " + std::to_string(i + 1));
            return false;
        };
        auto need_voice = [&] {
            if (v) return true;
            *error = r.where(line, "'" + w[0] + "' comes before any 'voice'");
            return false;
        };
        const std::string& k = w[0];
        double x = 0;
        if (k == "length") {
            if (!num(1, &length_)) return false;
            // The range is negated as a whole so that a NaN, which strtod accepts, is rejected
            // too.
            if (!(length_ > 0 && length_ <= 30)) {
                *error = r.where(line, "length must lie in (0, 30] seconds");
                return false;
            }
        } else if (k == "peak") {
            if (!num(1, &peak_db_)) return false;
        } else if (k == "voice") {
            voices_.emplace_back();
            // emplace_back may move the voices in memory, so v is taken afresh after each one.
            v = &voices_.back();
            // The layer's position, counted from 1, is its default noise seed, so two noise layers
            // differ unless a 'seed' word sets them alike.
            v->seed = unsigned(voices_.size());
        } else if (k == "tone") {
            if (!need_voice()) return false;
            v->source = Voice::Source::Tone;
            v->wave = w.size() > 1 ? index_of(w[1], {"sine", "triangle", "square", "saw"}) : -1;
            if (v->wave < 0) {
                *error = r.where(line, "tone needs sine, triangle, square or saw");
                return false;
            }
            if (!num(2, &v->f0)) return false;
            v->f1 = v->f0;
            for (size_t i = 3; i < w.size(); ++i) {
                // ++i consumes the number: in 'tone sine 880 to 440 exp' i moves from 3 to 4, and
                // the loop goes on at 'exp'. Without 'to', f1 equals f0 and the pitch holds.
                if (w[i] == "to" && !num(++i, &v->f1)) return false;
                if (w[i] == "exp") v->exp_sweep = true;
            }
        } else if (k == "noise") {
            if (!need_voice()) return false;
            v->source = Voice::Source::Noise;
            v->color = w.size() > 1 ? index_of(w[1], {"white", "pink", "brown"}) : 0;
            if (v->color < 0) {
                *error = r.where(line, "noise is white, pink or brown");
                return false;
            }
            for (size_t i = 2; i < w.size(); ++i)
                if (w[i] == "seed") {
                    if (!num(++i, &x)) return false;
                    v->seed = unsigned(x);
                }
        } else if (k == "filter") {
            if (!need_voice()) return false;
            Filter f;
            // render_voice casts this index to Biquad::Kind, so the names must keep that enum's
            // order.
            f.kind = w.size() > 1 ? index_of(w[1], {"lowpass", "highpass", "bandpass"}) : -1;
            if (f.kind < 0) {
                *error = r.where(line, "filter is lowpass, highpass or bandpass");
                return false;
            }
            if (!num(2, &f.from)) return false;
            f.to = f.from;
            for (size_t i = 3; i < w.size(); ++i) {
                if (w[i] == "to" && !num(++i, &f.to)) return false;
                if (w[i] == "q" && !num(++i, &f.q)) return false;
            }
            v->filters.push_back(f);
        } else if (k == "env") {
            if (!need_voice() || !num(1, &v->attack) || !num(2, &v->hold) || !num(3, &v->decay)) return false;
            if (w.size() > 5 && w[4] == "curve" && !num(5, &v->curve)) return false;
        } else if (k == "gain") {
            if (!need_voice() || !num(1, &v->gain)) return false;
        } else if (k == "start") {
            if (!need_voice() || !num(1, &v->start)) return false;
        } else if (k == "drive") {
            if (!need_voice() || !num(1, &v->drive)) return false;
        } else if (k == "repeat") {
            if (!need_voice() || !num(1, &x)) return false;
            // Truncated, then clamped: 0 gives one pass, 2.9 gives two and 100 gives 64.
            v->repeats = std::clamp(int(x), 1, 64);
            for (size_t i = 2; i < w.size(); ++i) {
                // o stays bound to the option word while ++i moves on to its number, so the later
                // tests still compare the option.
                const std::string& o = w[i];
                if (o == "every" && !num(++i, &v->every)) return false;
                if (o == "accel" && !num(++i, &v->accel)) return false;
                if (o == "fade" && !num(++i, &v->fade)) return false;
                if (o == "jitter" && !num(++i, &v->jitter)) return false;
                if (o == "detune" && !num(++i, &v->detune_cents)) return false;
                if (o == "seed") {
                    if (!num(++i, &x)) return false;
                    v->repeat_seed = unsigned(x);
                }
            }
        } else {
            *error = r.where(line, "unknown word '" + k + "'");
            return false;
        }
    }
    if (voices_.empty()) {
        *error = r.path() + ": no voice";
        return false;
    }
    return true;
}

void Effect::render_voice(const Voice& v, std::vector<double>& out) const {
    Rng timing(v.repeat_seed * 7919u + 17u);
    double t0 = v.start, gap = v.every, gain = v.gain;
    const double dur = v.attack + v.hold + v.decay;
    for (int r = 0; r < v.repeats; ++r) {
        // Each pass takes two draws from timing, jitter first and then detune, even when an amount
        // is zero. Changing one amount therefore leaves the other's pattern alone.
        const double jitter = v.jitter * timing.bipolar();
        const double detune = std::pow(2.0, v.detune_cents * timing.bipolar() / 1200.0);
        // A negative start would index before the buffer. t0 itself stays free of jitter, so the
        // offsets do not add up over the repeats.
        const double start = std::max(0.0, t0 + jitter);
        Rng noise(v.seed * 104729u + unsigned(r) * 31u + 3u);
        std::vector<Biquad> filters(v.filters.size());
        double phase = 0, pink[3] = {0, 0, 0}, brown = 0;
        const int n = int(dur * RATE);
        const int first = int(start * RATE);
        for (int i = 0; i < n && first + i < int(out.size()); ++i) {
            const double t = double(i) / RATE, x = std::min(1.0, t / dur);
            // Retunes every 32 samples, about 0.7 ms, which spares a pow and the trigonometry on
            // the others. The sweep is geometric: 3000 to 800 Hz passes about 1549 Hz halfway.
            if (i % 32 == 0)
                for (size_t f = 0; f < filters.size(); ++f) {
                    const Filter& fl = v.filters[f];
                    const double hz = fl.from * std::pow(fl.to / fl.from, x);
                    filters[f].set(Biquad::Kind(fl.kind), hz, fl.q, RATE);
                }
            double s;
            if (v.source == Voice::Source::Tone) {
                const double hz =
                    (v.exp_sweep ? v.f0 * std::pow(v.f1 / v.f0, x) : v.f0 + (v.f1 - v.f0) * x) * detune;
                // Summing hz / RATE keeps the wave continuous while the pitch slides; taking hz *
                // t as the phase would give a wrong pitch during a sweep.
                phase += hz / RATE;
                s = oscillator(v.wave, phase);
            } else {
                const double white = noise.bipolar();
                if (v.color == 1) {
                    // Three leaky sums with slow, middle and fast decay, plus a little raw white,
                    // approximate a spectrum that falls gently with frequency.
                    pink[0] = 0.99765 * pink[0] + white * 0.0990460;
                    pink[1] = 0.96300 * pink[1] + white * 0.2965164;
                    pink[2] = 0.57000 * pink[2] + white * 1.0526913;
                    s = (pink[0] + pink[1] + pink[2] + white * 0.1848) * 0.25;
                } else if (v.color == 2) {
                    // A running sum of white noise. The clamp and the 0.998 leak keep it from
                    // drifting away, so s stays within about 3 either way.
                    brown = std::clamp(brown + white * 0.05, -1.0, 1.0) * 0.998;
                    s = brown * 3.0;
                } else {
                    s = white;
                }
            }
            for (Biquad& f : filters) s = f.run(s);
            double env;
            if (t < v.attack)
                env = t / v.attack;
            else if (t < v.attack + v.hold)
                env = 1.0;
            else
                env = std::pow(std::max(0.0, 1.0 - (t - v.attack - v.hold) / v.decay), v.curve);
            s *= env;
            // Dividing by tanh(1 + drive) maps an input of 1 to 1: with drive 2, 0.5 becomes about
            // 0.91. It follows the envelope, so the quiet tail is distorted less than the body.
            if (v.drive > 0) s = std::tanh(s * (1 + v.drive)) / std::tanh(1 + v.drive);
            out[size_t(first + i)] += s * gain;
        }
        // With 'every 0.06 accel 1.2 fade 0.8' the passes start at 0, 0.06, 0.11 and about 0.152
        // s, at gains of 1, 0.8, 0.64 and 0.512.
        t0 += gap;
        gap /= v.accel;
        gain *= v.fade;
    }
}

std::vector<double> Effect::render() const {
    std::vector<double> out(size_t(length_ * RATE), 0.0);
    for (const Voice& v : voices_) render_voice(v, out);
    // A few samples of fade at the very end so a cut tail never clicks.
    const size_t fade = std::min<size_t>(out.size(), 64);
    // i counts back from the end, so the last sample is multiplied by 0 and the one before it by
    // 1/64.
    for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= double(i) / double(fade);
    return out;
}

}  // namespace synth
