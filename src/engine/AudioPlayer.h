#pragma once
#include <QMetaObject>
#include <QString>
#include <cstdint>

#include "engine/Node.h"
#include "engine/Task.h"

namespace engine {

// A sound in the tree: a WAV file played once or looped on a bus. Its position and its end follow
// the tree's unscaled clock (a slowed or paused game does not stretch a sound), never the
// backend; the length comes from the file's header.
class AudioPlayer : public Node {
    Q_OBJECT
    Q_PROPERTY(QString stream READ get_stream WRITE set_stream)
    Q_PROPERTY(double volume_db READ get_volume_db WRITE set_volume_db)
    Q_PROPERTY(QString bus READ get_bus WRITE set_bus)
    Q_PROPERTY(bool loop READ is_looping WRITE set_loop)
    Q_PROPERTY(bool playing READ is_playing)
    Q_PROPERTY(double length READ get_length)

public:
    AudioPlayer();
    ~AudioPlayer() override;

    // A WAV file path. A file that cannot be read logs one line and leaves the player silent.
    void set_stream(const QString& path);
    QString get_stream() const { return stream_; }
    double get_length() const { return length_; }

    double get_volume_db() const { return volume_db_; }
    void set_volume_db(double db);
    // The fader's form: 20·log10 of the volume, floored so that 0 gives -80 dB.
    Q_INVOKABLE void set_linear_volume(double linear);
    QString get_bus() const { return bus_; }
    void set_bus(const QString& bus);
    bool is_looping() const { return loop_; }
    void set_loop(bool loop) { loop_ = loop; }

    // Starts from `from_seconds`; playing again restarts. Needs the player in the tree.
    Q_INVOKABLE void play(double from_seconds = 0.0);
    // Stops without a finished signal.
    Q_INVOKABLE void stop();
    Q_INVOKABLE bool is_playing() const { return playing_; }
    // Seconds into the sound (0 when not playing).
    Q_INVOKABLE double get_playback_position() const;
    // The gain handed to the backend: volume_db on top of the bus.
    double get_effective_gain() const;
    // The backend's voice while playing (0 when not).
    int voice() const { return voice_; }

    // Latched per play: fires when the sound started by the latest play() ends by itself.
    Event finished_event() const { return finished_event_; }
    // Latched per play: fires when the sound started by the latest play() is over in any way (it
    // ended, was stopped, restarted or left the tree), so a wait on it cannot outlive the sound.
    Event ended_event() const { return ended_event_; }

signals:
    void started();
    void finished();

private:
    void tick();
    void push_gain();
    void end_voice();

    QString stream_;
    double length_ = 0.0;
    int64_t length_ticks_ = 0;
    double volume_db_ = 0.0;
    QString bus_ = QStringLiteral("Master");
    bool loop_ = false;
    bool playing_ = false;
    int64_t start_tick_ = 0;
    int voice_ = 0;
    Event finished_event_;
    Event ended_event_;
    QMetaObject::Connection frame_hook_;
};

}  // namespace engine
