/*
 * Runs the synth tool as a separate process on the recipe files and inspects the WAV files it
 * makes. One test renders each recipe twice and compares the bytes with each other and with the
 * build's copy. Another measures the built files, and the last feeds the tool a faulty recipe. The
 * tool and the built sounds must exist in the generated folder before these tests run.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cmath>

#include "engine/WavFile.h"
#include "support/World.h"

using testing_support::World;

namespace {

const QString SYNTH = QStringLiteral(GLOAM_GENERATED_DIR "/tools/synth");
const QString GENERATED = QStringLiteral(GLOAM_GENERATED_DIR);
const QString ASSETS = QStringLiteral(GLOAM_SOURCE_DATA_DIR "/assets");

// Holds the helpers for running the tool, reading whole files and converting levels.
class Synth : public World {
protected:
    // Runs the tool; returns its exit code (-1 when it did not run), stderr in `err`.
    int run(const QStringList& args, QString* err = nullptr) {
        QProcess p;
        p.start(SYNTH, args);
        // Waits up to two minutes. A tool that cannot start also ends up here, and one still
        // running is killed when p is destroyed; err is left untouched in both cases.
        if (!p.waitForFinished(120000)) return -1;
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        // A crash counts as -1 as well, so a real exit code is not confused with it.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        // A file that cannot be opened looks the same as an empty one, so callers have to check
        // for empty before they trust a comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The floor keeps log10 away from zero: silence gives -180 dB instead of minus infinity.
    static double dbfs(double linear) { return 20 * std::log10(std::max(linear, 1e-9)); }
};

TEST_F(Synth, RecipesGiveTheSameBytesEveryTime) {
    ASSERT_TRUE(QFile::exists(SYNTH)) << SYNTH.toStdString();
    struct Kind {
        const char* folder;
        const char* mode;
    } kinds[] = {{"sound", "effect"}, {"music", "music"}};
    int checked = 0;
    for (const Kind& k : kinds) {
        const QDir dir(ASSETS + "/" + k.folder);
        for (const QString& name : dir.entryList({"*.txt"}, QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            // Both outputs lie in the test's user folder and are overwritten for each recipe.
            const QString a = QDir(user_dir()).filePath("a.wav"), b = QDir(user_dir()).filePath("b.wav");
            ASSERT_EQ(run({k.mode, dir.filePath(name), a}), 0);
            ASSERT_EQ(run({k.mode, dir.filePath(name), b}), 0);
            const QByteArray first = bytes(a);
            // Without this check two unreadable files would compare as equal.
            EXPECT_FALSE(first.isEmpty());
            EXPECT_EQ(first, bytes(b));
            // The build's copy is the same file.
            const QString built =
                GENERATED + "/" + k.folder + "/" + QFileInfo(name).completeBaseName() + ".wav";
            EXPECT_EQ(first, bytes(built)) << built.toStdString();
            ++checked;
        }
    }
    // Keeps the test from passing without work when the recipe folders are missing or empty.
    EXPECT_GE(checked, 5);
}

// The table gives the expected peak in dB below full scale and the allowed length in seconds. A
// peak of -12 dB is a largest sample of about 8231 out of 32767.
TEST_F(Synth, LevelsLengthsAndTheLoopSeam) {
    struct Case {
        const char* file;
        double peak_db, min_s, max_s;
        bool loop;
    } cases[] = {
        {"sound/click.wav", -12, 0.02, 0.2, false},      {"sound/card_flip.wav", -12, 0.1, 0.5, false},
        {"sound/card_slide.wav", -12, 0.2, 1.0, false},  {"sound/die_roll.wav", -12, 0.4, 1.5, false},
        {"music/dungeon_level1.wav", -18, 20, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        engine::WavFile header;
        QString error;
        const std::vector<int16_t> s =
            engine::WavFile::read_samples16(GENERATED + "/" + c.file, &header, &error);
        ASSERT_FALSE(s.empty()) << error.toStdString();
        EXPECT_EQ(header.sample_rate, 44100);
        EXPECT_EQ(header.channels, 1);
        EXPECT_GE(header.duration(), c.min_s);
        EXPECT_LE(header.duration(), c.max_s);
        int peak = 0;
        std::vector<int> steps;
        steps.reserve(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            // The widening to int leaves room for the extremes: -32768 becomes 32768, and a step
            // can reach 65535.
            peak = std::max(peak, std::abs(int(s[i])));
            // The first sample has no predecessor, so there is one step fewer than there are
            // samples.
            if (i) steps.push_back(std::abs(int(s[i]) - int(s[i - 1])));
        }
        EXPECT_NEAR(dbfs(peak / 32767.0), c.peak_db, 0.1);
        if (c.loop) {
            // Played end to start, the seam is no bigger a step than the loop's ordinary ones.
            std::sort(steps.begin(), steps.end());
            // The step that 99 percent of the sorted steps do not exceed: with 1000 steps it is
            // index 990. Using the maximum instead would let a single loud click hide a bad seam.
            const int p99 = steps[steps.size() * 99 / 100];
            EXPECT_LE(std::abs(int(s.front()) - int(s.back())), p99);
        } else {
            // One-shot effects end in silence.
            EXPECT_LE(std::abs(int(s.back())), 2);
        }
    }
}

TEST_F(Synth, ABadRecipeFailsTheBuildWithItsLine) {
    const QString path = QDir(user_dir()).filePath("bad.txt");
    {
        // The inner block closes the file, which flushes it to disk before the tool opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("length 0.1\nvoice\n  tone sine 440\n  wobble 3\n");
    }
    QString err;
    // Exit code 1 is the tool's own refusal; run() would give -1 if it had crashed or not started.
    // The bad word is on the fourth line, hence ":4:" in the message.
    EXPECT_EQ(run({"effect", path, QDir(user_dir()).filePath("bad.wav")}, &err), 1);
    EXPECT_TRUE(err.contains(path + ":4: unknown word 'wobble'")) << err.toStdString();
    // A refused recipe must not leave an output file that could pass for a good one.
    EXPECT_FALSE(QFile::exists(QDir(user_dir()).filePath("bad.wav")));
}

}  // namespace
