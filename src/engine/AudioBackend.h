#pragma once
#include <QString>

namespace engine {

// What makes the noise. Players keep time themselves on the tree's unscaled clock and tell the
// backend when to start and stop; a backend never reports back.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual QString name() const = 0;
    // Starts a voice from `from_seconds` into the file at a linear gain; returns its id (> 0).
    virtual int start(const QString& path, double gain, bool loop, double from_seconds,
                      double length_seconds) = 0;
    virtual void stop(int voice) = 0;
    virtual void set_gain(int voice, double gain) = 0;
    virtual int voice_count() const = 0;
};

}  // namespace engine
