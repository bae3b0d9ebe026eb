/*
 * Holds a bus volume within 0..1 and converts between linear and decibels: 0.1 is -20 dB, and -80
 * dB or less becomes 0.
 */
#include "engine/AudioBus.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioBus::set_volume_linear(double v) {
    linear_ = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

double AudioBus::linear_to_db(double linear) {
    if (!std::isfinite(linear)) linear = 0.0;
    return 20.0 * std::log10(std::max(linear, MIN_LINEAR));
}

double AudioBus::db_to_linear(double db) {
    if (std::isnan(db) || db <= MIN_DB) return 0.0;
    return std::pow(10.0, db / 20.0);
}

}  // namespace engine
