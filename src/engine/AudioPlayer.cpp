/*
 * Plays one sound file by keeping its own time on the tree's unscaled ticks while a backend voice
 * makes the sound. play() notes a start tick, starts the voice and hooks tick() to process_frame;
 * tick() ends the play once the file's length has gone by. The voice id is 0 when there is none,
 * and gain changes are then skipped. A play cut short fires only ended_event_, while one that runs
 * out fires finished_event_ as well.
 */
#include "engine/AudioPlayer.h"

#include <cmath>

#include "engine/AudioBackend.h"
#include "engine/AudioBus.h"
#include "engine/AudioServer.h"
#include "engine/Log.h"
#include "engine/SceneTree.h"
#include "engine/WavFile.h"

namespace engine {

AudioPlayer::AudioPlayer() {
    connect(this, &Node::tree_exiting, this, &AudioPlayer::stop);
    connect(&AudioServer::get(), &AudioServer::buses_changed, this, &AudioPlayer::push_gain);
    // The voice lives on the old backend: drop it, keep the clock running.
    connect(&AudioServer::get(), &AudioServer::backend_changing, this, [this] { voice_ = 0; });
}

AudioPlayer::~AudioPlayer() {
    end_voice();
}

void AudioPlayer::set_stream(const QString& path) {
    if (playing_) stop();
    stream_ = path;
    // Reset first, so after an empty path or an unreadable file the length stays 0 and play()
    // returns without starting anything.
    length_ = 0.0;
    length_ticks_ = 0;
    if (path.isEmpty()) return;
    QString error;
    auto wav = WavFile::read_header(path, &error);
    if (!wav) {
        Log::error(QStringLiteral("AudioPlayer %1: %2").arg(get_name(), error));
        return;
    }
    length_ = wav->duration();
    length_ticks_ = int64_t(std::llround(length_ * double(SceneTree::TICKS_PER_SECOND)));
}

void AudioPlayer::set_volume_db(double db) {
    // Floored at -80 dB but not capped above, so a positive value amplifies.
    volume_db_ = std::isfinite(db) ? std::max(db, AudioBus::MIN_DB) : AudioBus::MIN_DB;
    push_gain();
}

void AudioPlayer::set_linear_volume(double linear) {
    set_volume_db(AudioBus::linear_to_db(linear));
}

void AudioPlayer::set_bus(const QString& bus) {
    if (!AudioServer::get().get_bus(bus)) {
        Log::error(
            QStringLiteral("AudioPlayer %1: no bus named \"%2\"; playing on Master").arg(get_name(), bus));
        bus_ = QStringLiteral("Master");
    } else {
        bus_ = bus;
    }
    push_gain();
}

double AudioPlayer::get_effective_gain() const {
    // The two gains multiply: a player at -20 dB on a bus with gain 0.5 gives 0.05.
    return AudioBus::db_to_linear(volume_db_) * AudioServer::get().bus_gain(bus_);
}

void AudioPlayer::play(double from_seconds) {
    SceneTree* tree = get_tree();
    if (!tree) {
        Log::error(QStringLiteral("AudioPlayer %1: play() outside the tree").arg(get_name()));
        return;
    }
    if (length_ticks_ <= 0) return;  // no stream, or a bad one (already reported)
    if (playing_) end_voice();
    ended_event_.fire();
    // An offset outside the file starts from the beginning: for a 3-second sound, both -1 and 3
    // become 0.
    if (!std::isfinite(from_seconds) || from_seconds < 0.0 || from_seconds >= length_) from_seconds = 0.0;
    // Backdated by the offset, so a play from 2 s already reads as 2 s elapsed.
    start_tick_ =
        tree->unscaled_ticks() - int64_t(std::llround(from_seconds * double(SceneTree::TICKS_PER_SECOND)));
    playing_ = true;
    finished_event_ = Event(this);
    ended_event_ = Event(this);
    if (!frame_hook_) frame_hook_ = connect(tree, &SceneTree::process_frame, this, &AudioPlayer::tick);
    voice_ = AudioServer::get().backend().start(stream_, get_effective_gain(), loop_, from_seconds, length_);
    emit started();
}

void AudioPlayer::stop() {
    if (!playing_) return;
    playing_ = false;
    end_voice();
    QObject::disconnect(frame_hook_);
    frame_hook_ = {};
    ended_event_.fire();
}

double AudioPlayer::get_playback_position() const {
    const SceneTree* tree = get_tree();
    if (!playing_ || !tree || length_ticks_ <= 0) return 0.0;
    int64_t elapsed = tree->unscaled_ticks() - start_tick_;
    // With a 2-second loop, 5 s elapsed reads as 1 s. Without a loop the result is capped at the
    // length, since tick() may not have ended the play yet.
    if (loop_) elapsed %= length_ticks_;
    return double(std::min(elapsed, length_ticks_)) / double(SceneTree::TICKS_PER_SECOND);
}

void AudioPlayer::tick() {
    const SceneTree* tree = get_tree();
    if (!playing_ || !tree) return;
    const int64_t elapsed = tree->unscaled_ticks() - start_tick_;
    if (elapsed < length_ticks_) return;
    // After 2.5 lengths the start moves on by two, leaving half a length elapsed.
    if (loop_) {
        // Keep the start within one length so positions stay small; the backend loops by itself.
        start_tick_ += (elapsed / length_ticks_) * length_ticks_;
        return;
    }
    playing_ = false;
    end_voice();
    QObject::disconnect(frame_hook_);
    frame_hook_ = {};
    finished_event_.fire();
    ended_event_.fire();
    // Emitted last, so a slot may call play() again without the new play being torn down here.
    emit finished();
}

void AudioPlayer::push_gain() {
    if (voice_) AudioServer::get().backend().set_gain(voice_, get_effective_gain());
}

void AudioPlayer::end_voice() {
    if (voice_) AudioServer::get().backend().stop(voice_);
    // Cleared so that a second call cannot stop a voice id already given up.
    voice_ = 0;
}

}  // namespace engine
