#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>

#include "engine/AudioBackend.h"

class QSoundEffect;
class QMediaPlayer;
class QAudioOutput;

namespace engine {

// Sound through Qt Multimedia: QSoundEffect for short one-shot effects, QMediaPlayer with a
// QAudioOutput for loops and music (it seeks). It only plays: time and "finished" come from the
// players on the tree clock, since the device side cannot be trusted to report them.
class QtAudioBackend : public QObject, public AudioBackend {
    Q_OBJECT
public:
    // Effects shorter than this go through QSoundEffect.
    static constexpr double SHORT_EFFECT_SECONDS = 5.0;

    QtAudioBackend();
    ~QtAudioBackend() override;

    QString name() const override { return QStringLiteral("qt"); }
    int start(const QString& path, double gain, bool loop, double from_seconds,
              double length_seconds) override;
    void stop(int voice) override;
    void set_gain(int voice, double gain) override;
    int voice_count() const override { return int(effects_.size() + media_.size()); }

    // Whether the system offers an audio output (QMediaDevices).
    static bool has_output_device();

private:
    struct Media {
        QMediaPlayer* player = nullptr;
        QAudioOutput* output = nullptr;
    };
    int next_ = 1;
    QHash<int, QSoundEffect*> effects_;
    QHash<int, Media> media_;
};

}  // namespace engine
