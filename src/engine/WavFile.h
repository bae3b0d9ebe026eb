#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// The header of a PCM WAV file: every sound of the game is one, so its length is known without
// decoding.
struct WavFile {
    int sample_rate = 0;
    int channels = 0;
    int bits_per_sample = 0;
    int64_t frames = 0;
    int64_t data_offset = 0;  // where the samples start in the file
    int64_t data_bytes = 0;

    double duration() const { return sample_rate > 0 ? double(frames) / sample_rate : 0.0; }

    // Reads the header of a file; on failure returns nothing and says why in `error`
    // ("<path>: <reason>").
    static std::optional<WavFile> read_header(const QString& path, QString* error);
    // The same for bytes in memory (the whole file, or at least up to the data chunk's header;
    // `file_size` is the size of the whole file when only its start is given).
    static std::optional<WavFile> parse_header(const QByteArray& bytes, int64_t file_size, QString* error);
    // The 16-bit samples, interleaved (empty with a reason in `error` when not 16-bit PCM).
    static std::vector<int16_t> read_samples16(const QString& path, WavFile* header, QString* error);
};

}  // namespace engine
