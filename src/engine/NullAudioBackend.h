#pragma once
#include <QHash>

#include "engine/AudioBackend.h"

namespace engine {

// Silence: keeps the list of voices that would sound (tests, bots, machines without a device).
class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        QString path;
        double gain = 0;
        bool loop = false;
    };

    QString name() const override { return QStringLiteral("null"); }
    int start(const QString& path, double gain, bool loop, double from_seconds,
              double length_seconds) override;
    void stop(int voice) override { voices_.remove(voice); }
    void set_gain(int voice, double gain) override;
    int voice_count() const override { return int(voices_.size()); }
    const Voice* voice(int id) const;

private:
    int next_ = 1;
    QHash<int, Voice> voices_;
};

}  // namespace engine
