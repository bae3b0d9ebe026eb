/*
 * Chunks are walked one by one to find the sample format, the length and the place of the samples.
 * read_header loads the start of a file and hands it to parse_header with the full file size,
 * because the data chunk may reach far beyond the bytes in memory. read_samples16 goes through
 * read_header first, then opens the file again and reads from the offset found. A failure gives an
 * empty result, with the reason in `error` when that pointer is not null.
 */
#include "engine/WavFile.h"

#include <QFile>
#include <cstring>

namespace engine {

namespace {

// Joins the bytes lowest first, so the result depends on neither the machine's byte order nor
// alignment: 44 AC 00 00 (hex) gives 44100. The unsigned cast keeps bytes from 0x80 up from being
// sign-extended.
uint32_t u32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
uint16_t u16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint16_t(b[0] | b[1] << 8);
}

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// Enough for the RIFF header, a fmt chunk with extensions and a few other chunks before data.
constexpr qint64 HEADER_READ = 64 * 1024;

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::optional<WavFile> WavFile::parse_header(const QByteArray& bytes, int64_t file_size, QString* error) {
    const char* d = bytes.constData();
    const int64_t n = bytes.size();
    if (n < 12) {
        fail(error, QStringLiteral("truncated: %1 bytes is shorter than a WAV header").arg(n));
        return std::nullopt;
    }
    if (std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
        fail(error, QStringLiteral("not a RIFF/WAVE file"));
        return std::nullopt;
    }
    WavFile w;
    bool have_fmt = false;
    int block_align = 0;
    int64_t pos = 12;
    // Each round needs the 8 bytes of id and size within the buffer. The position grows by at
    // least 8 each time, so empty chunks cannot stall the loop, and 64-bit sums cannot overflow
    // with 32-bit sizes.
    while (pos + 8 <= n) {
        const char* id = d + pos;
        const int64_t size = u32(d + pos + 4);
        const int64_t body = pos + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            // Both the size the chunk claims and the bytes really present must cover the 16 bytes
            // read below.
            if (size < 16 || body + 16 > n) {
                fail(error, QStringLiteral("truncated fmt chunk (%1 bytes)").arg(size));
                return std::nullopt;
            }
            const uint16_t format = u16(d + body);
            w.channels = u16(d + body + 2);
            w.sample_rate = int(u32(d + body + 4));
            block_align = u16(d + body + 12);
            w.bits_per_sample = u16(d + body + 14);
            if (format != FORMAT_PCM && format != FORMAT_FLOAT && format != FORMAT_EXTENSIBLE) {
                fail(error, QStringLiteral("unsupported sample format %1 (PCM only)").arg(format));
                return std::nullopt;
            }
            if (w.channels < 1 || w.channels > 8) {
                fail(error, QStringLiteral("bad channel count %1").arg(w.channels));
                return std::nullopt;
            }
            // The lower bound also catches rates too big for an int, which turned negative in the
            // conversion above.
            if (w.sample_rate < 1000 || w.sample_rate > 384000) {
                fail(error, QStringLiteral("bad sample rate %1").arg(w.sample_rate));
                return std::nullopt;
            }
            if (w.bits_per_sample != 8 && w.bits_per_sample != 16 && w.bits_per_sample != 24 &&
                w.bits_per_sample != 32) {
                fail(error, QStringLiteral("bad sample size %1 bits").arg(w.bits_per_sample));
                return std::nullopt;
            }
            // Stereo at 16 bits must give 4. As channels and bits were checked first, passing this
            // also means block_align is at least 1, which the division for `frames` relies on.
            if (block_align != w.channels * w.bits_per_sample / 8) {
                fail(error, QStringLiteral("block size %1 does not fit %2 channels of %3 bits")
                                .arg(block_align)
                                .arg(w.channels)
                                .arg(w.bits_per_sample));
                return std::nullopt;
            }
            have_fmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!have_fmt) {
                fail(error, QStringLiteral("data chunk before the fmt chunk"));
                return std::nullopt;
            }
            // Compared with the size of the whole file and not with n, since the buffer may hold
            // only its start.
            if (body + size > file_size) {
                fail(error,
                     QStringLiteral("truncated: the data chunk holds %1 bytes but the file ends after %2")
                         .arg(size)
                         .arg(file_size - body));
                return std::nullopt;
            }
            w.data_offset = body;
            w.data_bytes = size;
            // Whole frames only: 10 bytes in blocks of 4 count as 2 frames.
            w.frames = size / block_align;
            return w;
        }
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    // Reached when the buffer runs out, so with a partly loaded file it also covers a chunk that
    // begins past the loaded bytes.
    fail(error, have_fmt ? QStringLiteral("no data chunk") : QStringLiteral("no fmt chunk"));
    return std::nullopt;
}

std::optional<WavFile> WavFile::read_header(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1: cannot open (%2)").arg(path, f.errorString());
        return std::nullopt;
    }
    const QByteArray head = f.read(HEADER_READ);
    QString why;
    auto w = parse_header(head, f.size(), &why);
    if (!w && error) *error = QStringLiteral("%1: %2").arg(path, why);
    return w;
}

std::vector<int16_t> WavFile::read_samples16(const QString& path, WavFile* header, QString* error) {
    auto w = read_header(path, error);
    if (!w) return {};
    if (w->bits_per_sample != 16) {
        if (error) *error = QStringLiteral("%1: %2-bit samples, not 16").arg(path).arg(w->bits_per_sample);
        return {};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(w->data_offset)) {
        if (error) *error = QStringLiteral("%1: cannot read the samples").arg(path);
        return {};
    }
    const QByteArray raw = f.read(w->data_bytes);
    // Sized by the bytes actually read and not by data_bytes, so a short read yields fewer samples
    // and an odd last byte is dropped.
    std::vector<int16_t> out(size_t(raw.size() / 2));
    for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(u16(raw.constData() + 2 * i));
    // Written on success only; on the failing paths the caller's header stays as it was.
    if (header) *header = *w;
    return out;
}

}  // namespace engine
