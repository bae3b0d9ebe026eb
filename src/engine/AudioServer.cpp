/*
 * Holds three named buses and the one backend that plays sound, swapping that backend between a
 * silent and a Qt one. Setters find a bus by name, change it and emit buses_changed; bus_gain
 * works out the product with Master on each call, so no gain is cached here. After construction,
 * each backend swap goes through set_backend, which signals before it replaces.
 */
#include "engine/AudioServer.h"

#include "engine/Log.h"
#include "engine/NullAudioBackend.h"
#include "engine/QtAudioBackend.h"

namespace engine {

AudioServer& AudioServer::get() {
    static AudioServer server;
    return server;
}

AudioServer::AudioServer() {
    buses_ = {AudioBus(QStringLiteral("Master")), AudioBus(QStringLiteral("SFX")),
              AudioBus(QStringLiteral("Music"))};
    backend_ = std::make_unique<NullAudioBackend>();
}

void AudioServer::set_backend(std::unique_ptr<AudioBackend> b) {
    // Must come before the assignment, which destroys the old backend: directly connected slots
    // can still drop their voices on it.
    emit backend_changing();
    backend_ = std::move(b);
}

bool AudioServer::use_device_backend(const std::function<bool()>& has_device) {
    const bool device = has_device ? has_device() : QtAudioBackend::has_output_device();
    if (!device) {
        // Repeated calls without a device warn once, until reset() clears the flag.
        if (!said_no_device_)
            Log::warn(QStringLiteral("Audio: no sound output device; sounds play silently"));
        said_no_device_ = true;
        if (!is_silent()) set_backend(std::make_unique<NullAudioBackend>());
        return false;
    }
    // A device backend already in use is kept, so calling again does not cut off its voices.
    if (is_silent()) set_backend(std::make_unique<QtAudioBackend>());
    return true;
}

void AudioServer::use_null_backend() {
    if (!is_silent()) set_backend(std::make_unique<NullAudioBackend>());
}

bool AudioServer::is_silent() const {
    return dynamic_cast<const NullAudioBackend*>(backend_.get()) != nullptr;
}

QStringList AudioServer::bus_names() const {
    QStringList n;
    for (const AudioBus& b : buses_) n << b.name();
    return n;
}

AudioBus* AudioServer::get_bus(const QString& name) {
    for (AudioBus& b : buses_)
        if (b.name() == name) return &b;
    return nullptr;
}

const AudioBus* AudioServer::find_bus(const QString& name) const {
    for (const AudioBus& b : buses_)
        if (b.name() == name) return &b;
    return nullptr;
}

double AudioServer::bus_gain(const QString& bus) const {
    // The dereference below relies on the Master bus made in the constructor.
    const AudioBus* master = find_bus(QStringLiteral("Master"));
    double g = master->is_mute() ? 0.0 : master->volume_linear();
    const AudioBus* b = find_bus(bus);
    // Master is not multiplied by itself: at 0.5 it yields 0.5, not 0.25, while SFX at 0.5 under
    // it yields 0.25.
    if (b && b != master) g *= b->is_mute() ? 0.0 : b->volume_linear();
    return g;
}

void AudioServer::set_bus_volume_linear(const QString& bus, double v) {
    AudioBus* b = get_bus(bus);
    if (!b) {
        Log::error(QStringLiteral("Audio: no bus named \"%1\"").arg(bus));
        return;
    }
    b->set_volume_linear(v);
    emit buses_changed();
}

void AudioServer::set_bus_volume_db(const QString& bus, double db) {
    set_bus_volume_linear(bus, AudioBus::db_to_linear(db));
}

void AudioServer::set_bus_mute(const QString& bus, bool mute) {
    AudioBus* b = get_bus(bus);
    if (!b) {
        Log::error(QStringLiteral("Audio: no bus named \"%1\"").arg(bus));
        return;
    }
    b->set_mute(mute);
    emit buses_changed();
}

void AudioServer::reset() {
    for (AudioBus& b : buses_) {
        b.set_volume_linear(1.0);
        b.set_mute(false);
    }
    use_null_backend();
    said_no_device_ = false;
    emit buses_changed();
}

}  // namespace engine
