#pragma once
#include <string>
#include <vector>

#include "Recipe.h"

namespace synth {

// A music loop composed in a few lines: a mode, drones, a chord progression and a melody on
// plucked or bowed voices. Everything is rendered into a ring the length of the loop, so a note
// that rings past the end sounds on at the start and the loop meets itself without a click;
// drones are tuned to whole cycles of the loop for the same reason.
//
//   bpm 56 / bars 8                      four beats a bar
//   key D dorian                         ionian dorian phrygian lydian mixolydian aeolian locrian
//   level -18                            peak dBFS of the loop (effects peak at -12: music sits under them)
//   drone D2 bowed 0.3                   note, voice, gain
//   chords bowed 0.16 3 8 1 7 6 7        voice, gain, octave, beats per chord, scale degrees
//   melody pluck 0.4 4                   voice, gain, octave; the notes follow
//   notes 5:2 4:1 3:1 1:4 r:2 ...        degree:beats (8 is the octave above 1), r rests
class Music {
public:
    static constexpr int RATE = 44100;
    bool parse(const Recipe& recipe, std::string* error);
    std::vector<double> render() const;
    double level_dbfs() const { return level_db_; }

private:
    enum class VoiceKind { Pluck, Bowed };
    struct Note {
        VoiceKind voice = VoiceKind::Pluck;
        double start = 0, length = 1, hz = 220, gain = 0.3;
        unsigned seed = 1;
    };
    struct Drone {
        VoiceKind voice = VoiceKind::Bowed;
        double hz = 73.4, gain = 0.3;
    };
    double degree_hz(int degree, int octave) const;
    void render_note(const Note& n, std::vector<double>& ring) const;
    void render_drone(const Drone& d, std::vector<double>& ring) const;

    double bpm_ = 60;
    int bars_ = 8;
    int root_pc_ = 2;
    int mode_ = 1;
    double level_db_ = -18.0;
    std::vector<Drone> drones_;
    std::vector<Note> notes_;
};

}  // namespace synth
