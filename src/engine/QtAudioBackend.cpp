/*
 * Starts, stops and sets the volume of sounds, each known to the caller by a number from a rising
 * counter. start() files a voice in one of two tables, short effects or media players, and stop()
 * and set_gain() look in both. A voice stays in its table until stop() is called, even after its
 * sound has ended.
 */
#include "engine/QtAudioBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>
#include <cmath>

namespace engine {

QtAudioBackend::QtAudioBackend() = default;

QtAudioBackend::~QtAudioBackend() {
    // keys() returns a copy, so stop() can remove entries during the loop.
    for (int id : effects_.keys()) stop(id);
    for (int id : media_.keys()) stop(id);
}

bool QtAudioBackend::has_output_device() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

int QtAudioBackend::start(const QString& path, double gain, bool loop, double from_seconds,
                          double length_seconds) {
    const int id = next_++;
    // A one-shot of 0.8 s played from its beginning qualifies; one of 5 s, a loop or a later start
    // takes the player below.
    if (!loop && from_seconds <= 0.0 && length_seconds < SHORT_EFFECT_SECONDS) {
        auto* fx = new QSoundEffect(this);
        fx->setSource(QUrl::fromLocalFile(path));
        fx->setVolume(float(gain));
        fx->play();  // waits for the load when it is not loaded yet
        effects_.insert(id, fx);
        return id;
    }
    Media m;
    m.player = new QMediaPlayer(this);
    // The player is the output's parent, so deleting the player in stop() frees both.
    m.output = new QAudioOutput(m.player);
    m.output->setVolume(float(gain));
    m.player->setAudioOutput(m.output);
    m.player->setSource(QUrl::fromLocalFile(path));
    if (loop) m.player->setLoops(QMediaPlayer::Infinite);
    if (from_seconds > 0.0) m.player->setPosition(qint64(std::llround(from_seconds * 1000.0)));
    m.player->play();
    media_.insert(id, m);
    return id;
}

void QtAudioBackend::stop(int voice) {
    if (QSoundEffect* fx = effects_.take(voice)) {
        fx->stop();
        fx->deleteLater();
        return;
    }
    auto it = media_.find(voice);
    if (it == media_.end()) return;
    it->player->stop();
    it->player->deleteLater();
    media_.erase(it);
}

void QtAudioBackend::set_gain(int voice, double gain) {
    if (QSoundEffect* fx = effects_.value(voice)) {
        fx->setVolume(float(gain));
        return;
    }
    auto it = media_.find(voice);
    if (it != media_.end()) it->output->setVolume(float(gain));
}

}  // namespace engine
