/*
 * Hands out voice ids and remembers each voice's path, gain and loop flag until stop() removes it;
 * no voice ends by itself, whatever length start() is given.
 */
#include "engine/NullAudioBackend.h"

namespace engine {

int NullAudioBackend::start(const QString& path, double gain, bool loop, double, double) {
    const int id = next_++;
    voices_.insert(id, Voice{path, gain, loop});
    return id;
}

void NullAudioBackend::set_gain(int voice, double gain) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->gain = gain;
}

const NullAudioBackend::Voice* NullAudioBackend::voice(int id) const {
    auto it = voices_.constFind(id);
    return it == voices_.constEnd() ? nullptr : &*it;
}

}  // namespace engine
