/*
 * Exercises sound playback against the null backend, whose voices show what a player asked for
 * without making a sound. The tests write short silent WAV files into the user directory, give
 * them to players in the tree and move time with advance, then look at positions, signals, events
 * and gains. The audio server is shared by the whole process, so the fixture resets it around each
 * test. The last test covers the header reader that players depend on for their streams.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <functional>

#include "engine/AudioBus.h"
#include "engine/AudioPlayer.h"
#include "engine/AudioServer.h"
#include "engine/NullAudioBackend.h"
#include "engine/WavFile.h"
#include "support/World.h"

using engine::AudioBus;
using engine::AudioPlayer;
using engine::AudioServer;
using testing_support::World;

namespace {

// Writes the lowest byte first, as RIFF files store numbers, whatever the byte order of the
// machine: 882 becomes 72 03 00 00 in hex.
void put32(QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
}
void put16(QByteArray& b, uint16_t v) {
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

// A mono 16-bit WAV of silence.
QByteArray wav_bytes(int rate, int frames, int channels = 1) {
    QByteArray b("RIFF");
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36. With 441
    // mono frames of 2 bytes the data is 882 bytes and this field is 918.
    put32(b, uint32_t(36 + frames * 2 * channels));
    b.append("WAVEfmt ");
    // The format chunk is 16 bytes long, and the 1 after it means plain PCM.
    put32(b, 16);
    put16(b, 1);
    put16(b, uint16_t(channels));
    put32(b, uint32_t(rate));
    // Bytes per second, followed by bytes per frame; both must agree with the rate, the channel
    // count and the 16-bit samples.
    put32(b, uint32_t(rate * 2 * channels));
    put16(b, uint16_t(2 * channels));
    put16(b, 16);
    b.append("data");
    put32(b, uint32_t(frames * 2 * channels));
    b.append(QByteArray(frames * 2 * channels, '\0'));
    return b;
}

class Audio : public World {
protected:
    void SetUp() override {
        World::SetUp();
        AudioServer::get().reset();
    }
    void TearDown() override {
        // Runs before the world goes down, the reverse of SetUp.
        AudioServer::get().reset();
        World::TearDown();
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(user_dir()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file is closed, and its buffered bytes written out, when f goes out of scope on
        // return, so a caller can read the path straight away.
        return path;
    }
    AudioPlayer* player(const QString& name, double seconds, bool loop = false) {
        auto* p = add<AudioPlayer>(root(), name);
        // The player's name is also the file's name, so a second player with the same name
        // overwrites the first one's file.
        p->set_stream(write(name + ".wav", wav_bytes(22050, int(seconds * 22050))));
        p->set_loop(loop);
        return p;
    }
    engine::NullAudioBackend& null_backend() {
        // Casting to a reference throws if a different backend is active, so a test cannot go on
        // with the wrong one.
        return dynamic_cast<engine::NullAudioBackend&>(AudioServer::get().backend());
    }
};

// A linear volume becomes 20 * log10(v), so 0.5 gives about -6.02 dB. The scale has a floor at -80
// dB, reached at 0.0001; zero and negative volumes land there too, where the logarithm would have
// no finite value. On the way back the floor turns into exactly 0, so it is real silence and not a
// faint 0.0001.
TEST_F(Audio, LinearVolumesToDecibels) {
    struct Case {
        double linear;
        double db;
    } cases[] = {{1.0, 0.0},      {0.5, -6.0206}, {0.1, -20.0},  {0.01, -40.0},
                 {0.0001, -80.0}, {0.0, -80.0},   {-1.0, -80.0}, {1e-9, -80.0}};
    for (const Case& c : cases) EXPECT_NEAR(AudioBus::linear_to_db(c.linear), c.db, 1e-4) << c.linear;
    EXPECT_NEAR(AudioBus::db_to_linear(-6.0206), 0.5, 1e-5);
    EXPECT_EQ(AudioBus::db_to_linear(-80.0), 0.0);

    // Buses: Master scales the others; a muted bus is silent; volumes stay in 0..1.
    AudioServer& s = AudioServer::get();
    EXPECT_EQ(s.bus_names(), (QStringList{"Master", "SFX", "Music"}));
    s.set_bus_volume_linear("Master", 0.5);
    s.set_bus_volume_linear("SFX", 0.5);
    // Gains multiply: 0.5 for Master times 0.5 for SFX. Music was left at full volume, so it shows
    // Master's 0.5 alone.
    EXPECT_DOUBLE_EQ(s.bus_gain("SFX"), 0.25);
    EXPECT_DOUBLE_EQ(s.bus_gain("Music"), 0.5);
    s.set_bus_mute("Music", true);
    EXPECT_DOUBLE_EQ(s.bus_gain("Music"), 0.0);
    s.set_bus_volume_linear("SFX", 7.0);
    EXPECT_DOUBLE_EQ(s.get_bus("SFX")->volume_linear(), 1.0);
    s.set_bus_volume_db("SFX", -20.0);
    EXPECT_NEAR(s.get_bus("SFX")->volume_linear(), 0.1, 1e-12);
    s.set_bus_volume_linear("Nope", 1.0);
    EXPECT_EQ(take_errors().size(), 1);

    // A playing voice follows bus and fader changes.
    AudioPlayer* p = player("Fx", 1.0);
    p->set_bus("SFX");
    p->play();
    ASSERT_NE(null_backend().voice(p->voice()), nullptr);
    // SFX stands at 0.1 from the -20 dB above and Master at 0.5, which makes 0.05 with the
    // player's own volume still full.
    EXPECT_NEAR(null_backend().voice(p->voice())->gain, 0.05, 1e-9);
    p->set_linear_volume(0.0);
    EXPECT_DOUBLE_EQ(p->get_volume_db(), -80.0);
    // The voice is already playing, so the new volume has to reach it without another play call.
    EXPECT_EQ(null_backend().voice(p->voice())->gain, 0.0);
    s.set_bus_volume_linear("SFX", 1.0);
    p->set_linear_volume(0.5);
    // Master 0.5, SFX 1.0 and the player's 0.5 give 0.25.
    EXPECT_NEAR(null_backend().voice(p->voice())->gain, 0.25, 1e-9);
}

TEST_F(Audio, PositionFollowsTheUnscaledClockAndFinishedFiresOnce) {
    AudioPlayer* p = player("Roll", 2.0);
    EXPECT_DOUBLE_EQ(p->get_length(), 2.0);
    int started = 0, finished = 0;
    QObject::connect(p, &AudioPlayer::started, [&] { ++started; });
    QObject::connect(p, &AudioPlayer::finished, [&] { ++finished; });
    // A quarter of normal game speed; the position must still move by the full second advanced
    // below.
    tree().set_time_scale(0.25);
    p->play();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(p->is_playing());
    EXPECT_EQ(null_backend().voice_count(), 1);
    advance(1.0);
    EXPECT_NEAR(p->get_playback_position(), 1.0, 1e-9);
    // A paused game does not hold a sound either.
    tree().set_paused(true);
    advance(0.5);
    EXPECT_NEAR(p->get_playback_position(), 1.5, 1e-9);
    tree().set_paused(false);
    // The event belongs to the play in progress, so it is taken before the end and still tells of
    // it afterwards.
    const engine::Event done = p->finished_event();
    // Stops at 1.99 of 2.0 seconds, just short of the end; the next step passes it at 2.01.
    advance(0.49);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(done.fired());
    advance(0.02);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(done.fired());
    EXPECT_FALSE(p->is_playing());
    // A finished player goes back to position 0 and gives up its voice.
    EXPECT_EQ(p->get_playback_position(), 0.0);
    EXPECT_EQ(null_backend().voice_count(), 0);
    advance(5.0);
    EXPECT_EQ(finished, 1);

    // Stopping is not finishing; playing again starts a new latched event.
    p->play(0.5);
    EXPECT_NEAR(p->get_playback_position(), 0.5, 1e-9);
    // The new play has its own event, so the earlier play's firing does not show here.
    EXPECT_FALSE(p->finished_event().fired());
    p->stop();
    advance(3.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(started, 2);
}

// Every way a play can be over ends it, so a wait on the end cannot outlive the sound; only
// running out counts as finishing.
TEST_F(Audio, APlayEndsHoweverItIsOver) {
    // Each case brings its own way to end a play and says whether that counts as finishing. The
    // function receives the player made for that round.
    struct Case {
        const char* how;
        std::function<void(AudioPlayer*)> end;
        bool finished;
    } cases[] = {
        {"ran out", [this](AudioPlayer*) { advance(1.1); }, true},
        {"stopped", [](AudioPlayer* p) { p->stop(); }, false},
        {"restarted", [](AudioPlayer* p) { p->play(); }, false},
        {"moved",
         [this](AudioPlayer* p) {
             // Leaving the tree is what ends the play. The player is then put under another parent
             // and is freed below like the others.
             root()->remove_child(p);
             add<engine::Node>(root(), "Shelf")->add_child(p);
         },
         false},
    };
    for (const Case& c : cases) {
        AudioPlayer* p = player(QStringLiteral("Fx"), 1.0);
        p->play();
        // Both events are taken before the end. In the restarted case the player is playing again
        // when they are checked, so asking it then would give the new play's events.
        const engine::Event ended = p->ended_event();
        const engine::Event finished = p->finished_event();
        // Part of the one-second sound has played; the case that runs out adds 1.1 and so passes
        // the end at 1.3.
        advance(0.2);
        EXPECT_FALSE(ended.fired()) << c.how;
        c.end(p);
        EXPECT_TRUE(ended.fired()) << c.how;
        EXPECT_EQ(finished.fired(), c.finished) << c.how;
        p->free();
    }
}

TEST_F(Audio, LoopsWrapAndNeverFinish) {
    AudioPlayer* p = player("Music", 0.5, true);
    int finished = 0;
    QObject::connect(p, &AudioPlayer::finished, [&] { ++finished; });
    p->play();
    // 1.25 seconds of a 0.5-second loop is two full passes and 0.25 into the third.
    advance(1.25);
    EXPECT_TRUE(p->is_playing());
    EXPECT_NEAR(p->get_playback_position(), 0.25, 1e-9);
    advance(100.0);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(null_backend().voice(p->voice())->loop);
    // Leaving the tree silences it.
    root()->remove_child(p);
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(null_backend().voice_count(), 0);
    // Once removed, the player no longer has a parent to free it, so the test must.
    delete p;
}

TEST_F(Audio, NoDeviceMeansTheNullBackendWithOneLine) {
    AudioServer& s = AudioServer::get();
    // The device check is passed in as a function, which lets the test act out a machine without
    // sound output. Two failed attempts must leave one printed line, not two.
    EXPECT_FALSE(s.use_device_backend([] { return false; }));
    EXPECT_FALSE(s.use_device_backend([] { return false; }));
    EXPECT_TRUE(s.is_silent());
    EXPECT_EQ(s.backend().name(), "null");
    EXPECT_EQ(prints().filter("no sound output device").size(), 1);
    // Players keep time all the same.
    AudioPlayer* p = player("Click", 0.1);
    p->play();
    advance(0.2);
    EXPECT_FALSE(p->is_playing());
}

TEST_F(Audio, WavReaderRejectsBrokenHeadersClearly) {
    const QByteArray good = wav_bytes(44100, 441);
    QString error;
    auto w = engine::WavFile::parse_header(good, good.size(), &error);
    ASSERT_TRUE(w) << error.toStdString();
    EXPECT_EQ(w->frames, 441);
    EXPECT_DOUBLE_EQ(w->duration(), 0.01);

    // In the 44-byte header the channel count starts at byte 22 and the sample size at byte 34.
    // The first 36 bytes end just before the data chunk's tag.
    QByteArray bad_channels = good;
    bad_channels[22] = 0;
    QByteArray bad_bits = good;
    bad_bits[34] = 12;
    QByteArray no_data = good.left(36);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"short", good.left(10), "truncated"},
        {"not riff", QByteArray("RIFX") + good.mid(4), "not a RIFF/WAVE"},
        {"cut samples", good.left(good.size() - 100), "truncated: the data chunk holds 882 bytes"},
        {"no channels", bad_channels, "bad channel count 0"},
        {"odd sample size", bad_bits, "bad sample size 12"},
        {"no data", no_data, "no data chunk"},
    };
    for (const Case& c : cases) {
        // The name is built from the case, so "cut samples" is written as cut_samples.wav, the
        // file the broken player loads further down.
        const QString path = write(QString::fromLatin1(c.what).replace(' ', '_') + ".wav", c.bytes);
        error.clear();
        EXPECT_FALSE(engine::WavFile::read_header(path, &error)) << c.what;
        EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.what << ": " << error.toStdString();
    }
    // A player with a broken file says so once and stays silent.
    auto* p = add<AudioPlayer>(root(), "Broken");
    p->set_stream(QDir(user_dir()).filePath("cut_samples.wav"));
    const QStringList errs = take_errors();
    ASSERT_EQ(errs.size(), 1);
    EXPECT_TRUE(errs[0].contains("cut_samples.wav"));
    p->play();
    EXPECT_FALSE(p->is_playing());
    p->set_stream(QDir(user_dir()).filePath("missing.wav"));
    // This count also covers the play call above: had it logged something, there would be two
    // errors here.
    EXPECT_EQ(take_errors().size(), 1);
}

}  // namespace
