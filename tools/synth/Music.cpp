/*
 * Composes a loop from a recipe and mixes it into a ring of samples. parse turns chords and melody
 * into notes_ with start, length and frequency already worked out, and collects drones_ beside
 * them. render sizes the ring from the bars and tempo, then render_drone and render_note add into
 * it, so nothing may overwrite what is there. Notes wrap around the end by a modulo, while drones
 * are retuned to fit the loop. The result is unscaled; level_db_ is only stored for the caller to
 * read.
 */
#include "Music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Dsp.h"

namespace synth {

namespace {

// Semitones above the root for the seven degrees of each mode. parse picks the row by the index of
// the name in MODE_NAMES, so both arrays must keep the same order.
const int MODES[7][7] = {
    {0, 2, 4, 5, 7, 9, 11},  // ionian
    {0, 2, 3, 5, 7, 9, 10},  // dorian
    {0, 1, 3, 5, 7, 8, 10},  // phrygian
    {0, 2, 4, 6, 7, 9, 11},  // lydian
    {0, 2, 4, 5, 7, 9, 10},  // mixolydian
    {0, 2, 3, 5, 7, 8, 10},  // aeolian
    {0, 1, 3, 5, 6, 8, 10},  // locrian
};
const char* MODE_NAMES[7] = {"ionian", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian"};

int pitch_class(const std::string& name) {
    static const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int i = 0; i < 12; ++i)
        if (name == names[i]) return i;
    return -1;
}

// "D2" -> frequency; 0 when it is not a note.
double note_hz(const std::string& note) {
    // 'D2' splits into pitch class 2 and octave 2, giving MIDI note 12 * 3 + 2 = 38, about 73.4
    // Hz. A missing name or octave yields 0, which the drone branch takes as an error.
    size_t split = note.find_first_of("-0123456789");
    if (split == std::string::npos || split == 0) return 0;
    const int pc = pitch_class(note.substr(0, split));
    if (pc < 0) return 0;
    const int octave = std::atoi(note.c_str() + split);
    const int midi = 12 * (octave + 1) + pc;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

constexpr int HARMONICS = 8;
// Falls from 1 at the fundamental to about 0.38 at the second harmonic and 0.05 at the eighth.
double harmonic_amp(int h) {
    return 1.0 / std::pow(double(h), 1.4);
}

// sin(h·x) for h = 1..HARMONICS from one sine and one cosine (Chebyshev recurrence).
void harmonics(double x, double* out) {
    // Each step uses sin((h+1)x) = 2 cos(x) sin(hx) - sin((h-1)x), which is why prev starts at
    // sin(0).
    const double c2 = 2.0 * std::cos(x);
    double prev = 0.0, cur = std::sin(x);
    for (int h = 0; h < HARMONICS; ++h) {
        out[h] = cur;
        const double next = c2 * cur - prev;
        prev = cur;
        cur = next;
    }
}

}  // namespace

// In D dorian, degree 5 in octave 4 has step 4, so MIDI note 60 + 2 + 7 = 69, or 440 Hz. The
// double modulo keeps step in 0..6 for degrees below 1: degree 0 becomes step 6 one octave down.
double Music::degree_hz(int degree, int octave) const {
    const int d = degree - 1;
    const int step = ((d % 7) + 7) % 7;
    const int oct = octave + (d - step) / 7;
    const int midi = 12 * (oct + 1) + root_pc_ + MODES[mode_][step];
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

bool Music::parse(const Recipe& r, std::string* error) {
    struct Melody {
        VoiceKind voice = VoiceKind::Pluck;
        double gain = 0.4;
        int octave = 4;
        double beat = 0;
        bool set = false;
    } melody;
    // Goes up with each note, so no two plucks start from the same seed.
    unsigned seed = 1;
    auto voice_of = [](const std::string& w, VoiceKind* v) {
        if (w == "pluck")
            *v = VoiceKind::Pluck;
        else if (w == "bowed")
            *v = VoiceKind::Bowed;
        else
            return false;
        return true;
    };
    for (const RecipeLine& line : r.lines()) {
        const auto& w = line.words;
        auto num = [&](size_t i, double* out) {
            if (i < w.size() && to_number(w[i], out)) return true;
            *error = r.where(line, "'" + w[0] + "' needs a number as word " + std::to_string(i + 1));
            return false;
        };
        const std::string& k = w[0];
        double x = 0, y = 0, z = 0;
        // Starts and lengths become seconds as each line is read, and degrees become frequencies.
        // The 'bpm' and 'key' lines must therefore come before the chords and notes they apply to.
        const double beat_s = 60.0 / bpm_;
        if (k == "bpm") {
            if (!num(1, &bpm_)) return false;
            if (!(bpm_ >= 20 && bpm_ <= 240)) {
                *error = r.where(line, "bpm must lie in 20..240");
                return false;
            }
        } else if (k == "bars") {
            if (!num(1, &x)) return false;
            bars_ = int(x);
            if (bars_ < 1 || bars_ > 64) {
                *error = r.where(line, "bars must lie in 1..64");
                return false;
            }
        } else if (k == "level") {
            if (!num(1, &level_db_)) return false;
        } else if (k == "key") {
            root_pc_ = w.size() > 1 ? pitch_class(w[1]) : -1;
            // -1 stands for no mode found; parse returns before degree_hz could use it as an
            // index.
            mode_ = -1;
            for (int i = 0; i < 7 && w.size() > 2; ++i)
                if (w[2] == MODE_NAMES[i]) mode_ = i;
            if (root_pc_ < 0 || mode_ < 0) {
                *error = r.where(line, "key needs a note name (C, C#, ... B) and a mode");
                return false;
            }
        } else if (k == "drone") {
            Drone d;
            d.hz = w.size() > 1 ? note_hz(w[1]) : 0;
            if (d.hz <= 0 || w.size() < 4 || !voice_of(w[2], &d.voice) || !num(3, &d.gain)) {
                // num may already have written a more exact message, which is kept. This relies on
                // the caller passing in an empty error string.
                if (error->empty()) *error = r.where(line, "drone needs a note (D2), a voice and a gain");
                return false;
            }
            drones_.push_back(d);
        } else if (k == "chords") {
            VoiceKind v;
            if (w.size() < 6 || !voice_of(w[1], &v) || !num(2, &x) || !num(3, &y) || !num(4, &z)) {
                if (error->empty())
                    *error = r.where(line, "chords needs voice, gain, octave, beats and degrees");
                return false;
            }
            // Each chords line counts from the start of the loop, so several such lines sound on
            // top of each other.
            double t = 0;
            for (size_t i = 5; i < w.size(); ++i) {
                double deg = 0;
                if (!num(i, &deg)) return false;
                // Stacks two thirds on the degree: 1 gives degrees 1, 3 and 5. At gain 0.16 the
                // root keeps 0.16 and the upper two get 0.128.
                for (int third = 0; third < 3; ++third)
                    notes_.push_back(Note{v, t * beat_s, z * beat_s, degree_hz(int(deg) + 2 * third, int(y)),
                                          x * (third == 0 ? 1.0 : 0.8), seed++});
                t += z;
            }
        } else if (k == "melody") {
            if (w.size() < 4 || !voice_of(w[1], &melody.voice) || !num(2, &melody.gain) || !num(3, &x)) {
                if (error->empty()) *error = r.where(line, "melody needs voice, gain and octave");
                return false;
            }
            melody.octave = int(x);
            // A new melody line goes back to the start of the loop, while successive notes lines
            // carry on from the beat the last one reached.
            melody.beat = 0;
            melody.set = true;
        } else if (k == "notes") {
            if (!melody.set) {
                *error = r.where(line, "notes come after a melody line");
                return false;
            }
            for (size_t i = 1; i < w.size(); ++i) {
                // At 56 bpm a beat lasts about 1.071 s, so '5:2' sounds for 2.143 s and the next
                // note starts that much later. A rest only moves the beat on.
                const auto colon = w[i].find(':');
                double beats = 1, deg = 0;
                if (colon == std::string::npos || !to_number(w[i].substr(colon + 1), &beats) ||
                    (w[i].substr(0, colon) != "r" && !to_number(w[i].substr(0, colon), &deg))) {
                    *error = r.where(line, "a note is degree:beats or r:beats, not '" + w[i] + "'");
                    return false;
                }
                if (w[i].substr(0, colon) != "r")
                    notes_.push_back(Note{melody.voice, melody.beat * beat_s, beats * beat_s,
                                          degree_hz(int(deg), melody.octave), melody.gain, seed++});
                melody.beat += beats;
            }
        } else {
            *error = r.where(line, "unknown word '" + k + "'");
            return false;
        }
    }
    if (drones_.empty() && notes_.empty()) {
        *error = r.path() + ": nothing to play";
        return false;
    }
    return true;
}

void Music::render_note(const Note& n, std::vector<double>& ring) const {
    const size_t size = ring.size();
    const size_t first = size_t(std::llround(n.start * RATE)) % size;
    if (n.voice == VoiceKind::Pluck) {
        // A plucked string: a delay line of noise, averaged on each pass so it darkens and fades.
        const int period = std::max(2, int(std::lround(RATE / n.hz)));
        std::vector<double> line(static_cast<size_t>(period));
        Rng rng(n.seed * 2654435761u + 11u);
        // A soft pluck: smoothed noise, without its offset, scaled to a unit peak.
        double prev = 0, mean = 0, peak = 1e-9;
        for (double& s : line) {
            prev = 0.8 * prev + 0.2 * rng.bipolar();
            s = prev;
            mean += s / double(line.size());
        }
        // Averaging neighbours does not remove a constant offset, so the mean goes first; the peak
        // is then measured on the shifted values. Its tiny starting value prevents a division by
        // zero.
        for (double& s : line) peak = std::max(peak, std::abs(s -= mean));
        for (double& s : line) s /= peak;
        const double ring_s = std::max(n.length, 0.4) + 2.5;
        // Capped at one turn of the ring, so a note never overlaps itself.
        const size_t total = std::min(size, size_t(ring_s * RATE));
        // Each slot of the line is revisited about hz times a second. At 440 Hz and 3.5 s that is
        // 1540 passes, so damp is about 0.9955.
        const double damp = std::pow(0.001, 1.0 / (ring_s * n.hz));  // -60 dB over the ring time
        const size_t release = size_t(std::max(0.0, n.length) * RATE);
        size_t pos = 0;
        for (size_t i = 0; i < total; ++i) {
            const size_t j = pos, k = (pos + 1) % line.size();
            const double out = line[j];
            line[j] = damp * 0.5 * (line[j] + line[k]);
            pos = k;
            double env = std::min(1.0, double(i) / 40.0);  // no click at the attack
            // The linear fade begins one second after the note's length and lasts 1.5 s: a 1 s
            // note fades from 2 s to 3.5 s. The test also keeps the unsigned subtraction from
            // wrapping.
            if (i > release + RATE) env *= std::max(0.0, 1.0 - double(i - release - RATE) / (1.5 * RATE));
            // Brings the end down smoothly even where the ring's size cut the note short.
            if (total - i < 256) env *= double(total - i) / 256.0;
            ring[(first + i) % size] += out * env * n.gain;
        }
        return;
    }
    // A bowed voice: harmonics with a slow attack, a late vibrato and a long release.
    const double attack = std::min(0.6, n.length / 2), release = 1.4;
    const size_t total = std::min(size, size_t((n.length + release) * RATE));
    Biquad lp;
    // The cutoff follows the pitch, 2640 Hz for a 440 Hz note, up to the 4000 Hz limit.
    lp.set(Biquad::Kind::Lowpass, std::min(4000.0, n.hz * 6), 0.7, RATE);
    double phase = 0, amps[HARMONICS];
    for (int h = 1; h <= HARMONICS; ++h) amps[h - 1] = harmonic_amp(h);
    for (size_t i = 0; i < total; ++i) {
        const double t = double(i) / RATE;
        // Swings the pitch by 0.4 percent, about 7 cents, growing from nothing at 0.3 s to full
        // depth at 0.9 s.
        const double vib =
            1.0 + 0.004 * std::sin(2 * PI * 5.1 * t) * std::min(1.0, std::max(0.0, t - 0.3) / 0.6);
        phase += n.hz * vib / RATE;
        phase -= std::floor(phase);
        double hs[HARMONICS], s = 0;
        harmonics(2 * PI * phase, hs);
        for (int h = 1; h <= HARMONICS; ++h) s += amps[h - 1] * hs[h - 1];
        double env = t < attack ? t / attack : 1.0;
        // By the end of the 1.4 s release this has fallen to about 0.004, and the last 256 samples
        // take it down from there.
        if (t > n.length) env *= std::exp(-(t - n.length) * 4.0);
        if (total - i < 256) env *= double(total - i) / 256.0;
        ring[(first + i) % size] += lp.run(s) * env * n.gain * 0.5;
    }
}

void Music::render_drone(const Drone& d, std::vector<double>& ring) const {
    // Taken from the ring rather than the tempo, so it includes the rounding to whole samples.
    const double loop_s = double(ring.size()) / RATE;
    // Whole cycles per loop for the tone, its vibrato and its swell: the ring closes on itself.
    const double hz = std::max(1.0, std::round(d.hz * loop_s)) / loop_s;
    const double vib_hz = std::max(1.0, std::round(4.3 * loop_s)) / loop_s;
    const double swell_hz = std::max(1.0, std::round(0.06 * loop_s)) / loop_s;
    const double depth = 0.003;
    double amps[HARMONICS];
    for (int h = 1; h <= HARMONICS; ++h) amps[h - 1] = harmonic_amp(h);
    for (size_t i = 0; i < ring.size(); ++i) {
        const double t = double(i) / RATE;
        // The phase of a vibrato'd tone, integrated exactly so no error builds up over the loop.
        const double phase = hz * t - depth * hz / (2 * PI * vib_hz) * std::cos(2 * PI * vib_hz * t);
        double hs[HARMONICS];
        // The phase starts slightly below zero; subtracting the floor still lands it in [0, 1).
        harmonics(2 * PI * (phase - std::floor(phase)), hs);
        // Upper harmonics breathe against the swell, as a bow's pressure changes.
        const double swell_phase = 2 * PI * swell_hz * t;
        // Runs one radian ahead of the swell, so the tone brightens before it gets louder.
        const double breath = 1.0 + 0.3 * std::sin(swell_phase + 1.0);
        double s = amps[0] * hs[0];
        for (int h = 2; h <= HARMONICS; ++h) s += amps[h - 1] * breath * hs[h - 1];
        const double swell = 0.85 + 0.15 * std::sin(swell_phase);
        ring[i] += s * swell * d.gain * 0.5;
    }
}

std::vector<double> Music::render() const {
    const double loop_s = bars_ * 4 * 60.0 / bpm_;
    // 8 bars at 56 bpm give 32 beats and exactly 1512000 samples.
    std::vector<double> ring(size_t(std::llround(loop_s * RATE)), 0.0);
    for (const Drone& d : drones_) render_drone(d, ring);
    for (const Note& n : notes_) render_note(n, ring);
    return ring;
}

}  // namespace synth
