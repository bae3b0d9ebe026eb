#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "engine/AudioBus.h"

namespace engine {

class AudioBackend;

// The program's buses ("Master", "SFX", "Music") and the backend that makes the noise. It starts
// silent (the null backend): tests and bots never get sound. The program asks for the device
// backend once at start-up; with no audio output it stays silent and says so in one line.
class AudioServer : public QObject {
    Q_OBJECT
public:
    static AudioServer& get();

    AudioBackend& backend() { return *backend_; }
    // Uses Qt Multimedia when `has_device` says an output exists (QMediaDevices by default),
    // else the null backend. Returns whether sound is real.
    bool use_device_backend(const std::function<bool()>& has_device = {});
    void use_null_backend();
    bool is_silent() const;

    QStringList bus_names() const;
    AudioBus* get_bus(const QString& name);
    // The gain a voice on `bus` gets: the bus's volume times Master's, 0 when either is muted.
    // An unknown bus name plays on Master.
    double bus_gain(const QString& bus) const;
    void set_bus_volume_linear(const QString& bus, double v);
    void set_bus_volume_db(const QString& bus, double db);
    void set_bus_mute(const QString& bus, bool mute);

    // Buses back to full volume, unmuted, and the null backend (tests).
    void reset();

signals:
    // A bus changed: players push their new gains to the backend.
    void buses_changed();
    // The backend is about to be replaced: voices on it must be dropped.
    void backend_changing();

private:
    AudioServer();
    void set_backend(std::unique_ptr<AudioBackend> b);
    const AudioBus* find_bus(const QString& name) const;

    std::vector<AudioBus> buses_;
    std::unique_ptr<AudioBackend> backend_;
    bool said_no_device_ = false;
};

}  // namespace engine
