// Turns the recipes of assets/sound/ and the compositions of assets/music/ into 16-bit mono WAV
// files at build time, and measures them.
//
//   synth effect <recipe.txt> <out.wav> [--png <waveform.png>]
//   synth music <composition.txt> <out.wav> [--png <waveform.png>]
//   synth stats <file.wav>...
#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Effect.h"
#include "Music.h"
#include "Recipe.h"

namespace {

constexpr int RATE = 44100;

// The floor of 1e-9 keeps log10 finite, so silence reads as -180 dB instead of minus infinity.
double db(double linear) {
    return 20.0 * std::log10(std::max(linear, 1e-9));
}
double peak_of(const std::vector<double>& s) {
    double p = 0;
    for (double x : s) p = std::max(p, std::abs(x));
    return p;
}
// An empty signal gives 0 instead of dividing by its size of zero.
double rms_of(const std::vector<double>& s) {
    double sum = 0;
    for (double x : s) sum += x * x;
    return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
}

// Clamping first keeps the cast inside int16_t. Full scale is 32767 on both sides, so -1.0 becomes
// -32767 and -32768 is never produced.
std::vector<int16_t> quantize(const std::vector<double>& s) {
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(s[i], -1.0, 1.0) * 32767.0));
    return out;
}

// Appends the low bytes of v, least significant first, whatever the host's byte order: 44100
// (0xAC44) in 4 bytes becomes 44 AC 00 00.
void put(std::string& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(char((v >> (8 * i)) & 0xff));
}

// Builds the whole file in memory, writes it next to the target and renames it into place, so a
// failed write leaves an earlier output untouched.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples) {
    std::string b = "RIFF";
    const uint32_t data = uint32_t(samples.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: one second of sound has 88200 data bytes, so
    // 88236 goes here.
    put(b, 36 + data, 4);
    b += "WAVEfmt ";
    put(b, 16, 4);
    // Format 1 is plain PCM; the next field is the channel count.
    put(b, 1, 2);
    put(b, 1, 2);
    put(b, RATE, 4);
    put(b, RATE * 2, 4);
    put(b, 2, 2);
    put(b, 16, 2);
    b += "data";
    put(b, data, 4);
    // The cast keeps the two's complement bits, so -1 is stored as FF FF.
    for (int16_t s : samples) put(b, uint16_t(s), 2);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string tmp = path + ".part";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out.write(b.data(), std::streamsize(b.size()))) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

// Walks the chunks after the 12-byte RIFF header until it meets "data". A file that cannot be
// opened reads as empty and fails the size check.
bool read_wav(const std::string& path, std::vector<double>* out) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        uint32_t size = 0;
        std::memcpy(&size, b.data() + pos + 4, 4);
        if (b.compare(pos, 4, "data") == 0) {
            // A data size larger than what is left in the file is cut to the bytes present, and an
            // odd last byte is dropped.
            const size_t n = std::min<size_t>(size, b.size() - pos - 8) / 2;
            out->resize(n);
            for (size_t i = 0; i < n; ++i) {
                int16_t s;
                std::memcpy(&s, b.data() + pos + 8 + 2 * i, 2);
                (*out)[i] = s / 32767.0;
            }
            return true;
        }
        // Chunks are padded to even length: a 5-byte chunk moves the position by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return false;
}

// Min/max per column over a dark ground, with lines at -12 and -18 dBFS.
void write_png(const std::string& path, const std::vector<double>& s) {
    const int w = 1200, h = 300;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(0x14, 0x11, 0x0f));
    QPainter p(&img);
    const double mid = h / 2.0;
    for (double level : {-12.0, -18.0}) {
        // Distance from the middle line in pixels: -12 dBFS is about 0.251 of full scale, so 37.7
        // of 150.
        const double y = std::pow(10.0, level / 20.0) * mid;
        p.setPen(level == -12.0 ? QColor(0x80, 0x50, 0x30) : QColor(0x40, 0x50, 0x70));
        p.drawLine(0, int(mid - y), w, int(mid - y));
        p.drawLine(0, int(mid + y), w, int(mid + y));
    }
    p.setPen(QColor(0xd8, 0xc0, 0x90));
    // At least one sample per column, so a sound shorter than the image width repeats samples
    // across columns.
    const size_t per = std::max<size_t>(1, s.size() / w);
    for (int x = 0; x < w; ++x) {
        const size_t a = size_t(x) * s.size() / w, e = std::min(s.size(), a + per);
        // Starting both at 0 makes every column touch the middle line, even where the samples are
        // all on one side.
        double lo = 0, hi = 0;
        for (size_t i = a; i < e; ++i) lo = std::min(lo, s[i]), hi = std::max(hi, s[i]);
        p.drawLine(x, int(mid - hi * mid), x, int(mid - lo * mid));
    }
    // Painting has to end before the image is saved.
    p.end();
    img.save(QString::fromStdString(path));
}

// The seam is the jump from the last sample back to the first when the sound loops. A seam no
// larger than the largest step is no sharper than what the sound already contains.
void print_stats(const std::string& name, const std::vector<double>& s) {
    double max_step = 0;
    for (size_t i = 1; i < s.size(); ++i) max_step = std::max(max_step, std::abs(s[i] - s[i - 1]));
    const double seam = s.empty() ? 0 : std::abs(s.front() - s.back());
    std::printf("%s: %.3f s, peak %.2f dBFS, rms %.2f dBFS, loop seam step %.5f (largest step %.5f)\n",
                name.c_str(), double(s.size()) / RATE, db(peak_of(s)), db(rms_of(s)), seam, max_step);
}

// Exit status 2 marks a wrong command line; failures while working return 1.
int usage() {
    std::fprintf(stderr,
                 "usage: synth effect|music <recipe> <out.wav> [--png <file>] | synth stats <wav>...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    if (mode == "stats") {
        for (int i = 2; i < argc; ++i) {
            std::vector<double> s;
            if (!read_wav(argv[i], &s)) {
                std::fprintf(stderr, "%s: not a 16-bit WAV this tool can read\n", argv[i]);
                return 1;
            }
            print_stats(argv[i], s);
        }
        return 0;
    }
    if ((mode != "effect" && mode != "music") || argc < 4) return usage();
    std::string png;
    // Stops one short of the end so that argv[i + 1] exists; the last --png given wins.
    for (int i = 4; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--png") png = argv[i + 1];

    synth::Recipe recipe;
    std::string error;
    if (!recipe.load(argv[2], &error)) {
        std::fprintf(stderr, "synth: %s\n", error.c_str());
        return 1;
    }
    std::vector<double> s;
    if (mode == "effect") {
        synth::Effect fx;
        if (!fx.parse(recipe, &error)) {
            std::fprintf(stderr, "synth: %s\n", error.c_str());
            return 1;
        }
        s = fx.render();
        const double peak = peak_of(s);
        // Must come before the gain, which divides by the peak.
        if (peak <= 0) {
            std::fprintf(stderr, "synth: %s renders silence\n", argv[2]);
            return 1;
        }
        // Scales the loudest sample to the recipe's level: with a target of -6 dBFS (0.501) and a
        // peak of 0.25 the gain is about 2.0.
        const double g = std::pow(10.0, fx.peak_dbfs() / 20.0) / peak;
        for (double& x : s) x *= g;
    } else {
        synth::Music music;
        if (!music.parse(recipe, &error)) {
            std::fprintf(stderr, "synth: %s\n", error.c_str());
            return 1;
        }
        s = music.render();
        const double peak = peak_of(s);
        if (peak <= 0) {
            std::fprintf(stderr, "synth: %s renders silence\n", argv[2]);
            return 1;
        }
        // As for effects, the level sets the peak, not the rms.
        const double g = std::pow(10.0, music.level_dbfs() / 20.0) / peak;
        for (double& x : s) x *= g;
    }
    const std::vector<int16_t> pcm = quantize(s);
    if (!write_wav(argv[3], pcm)) {
        std::fprintf(stderr, "synth: cannot write %s\n", argv[3]);
        return 1;
    }
    // Draws the scaled signal before quantizing, and only once the WAV has been written.
    if (!png.empty()) write_png(png, s);
    return 0;
}
