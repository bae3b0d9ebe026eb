#pragma once
#include <QByteArray>
#include <QString>
#include <array>

#include "engine/Storage.h"
#include "engine/Value.h"

namespace engine {

// A file sealed with a pass phrase (the player profile).
//
// Layout: header, then ciphertext with its 16-byte tag.
//   header = magic "GLOAMENC" (8) | version u16 LE (2) | body length u32 LE (4) | salt (16)
//            | key check (16) | nonce (24)
// The key is Argon2id (interactive limits) of the pass phrase and the salt; the body is
// XChaCha20-Poly1305 under a random nonce with the whole header as associated data, so a change to
// any header byte fails authentication too. The body length tells a cut file from an altered one;
// the key check, a keyed hash of a fixed text under the key, tells a wrong pass phrase apart from
// a damaged file.
//
// Deriving a key costs about 70 ms, so keys are cached per pass phrase and salt for the run, and a
// write reuses the salt of the last key made for that pass phrase (the nonce is fresh every time).
class EncryptedFile {
public:
    enum class Status {
        Ok,
        Missing,             // no such file (not an error: the caller keeps its defaults)
        Unreadable,          // the file exists but could not be read
        Foreign,             // not this format (no magic)
        UnsupportedVersion,  // this format, a version this program does not know
        Truncated,           // shorter than a header and a tag
        WrongKey,            // the pass phrase is not the one it was written with
        Corrupt,             // right pass phrase, but the body or header was altered
        BadContent,          // decrypted, but not a value (read_value only)
    };
    static const char* status_name(Status s);

    static constexpr quint16 VERSION = 1;
    static constexpr int MAGIC_BYTES = 8;
    static constexpr int SALT_BYTES = 16;
    static constexpr int CHECK_BYTES = 16;
    static constexpr int NONCE_BYTES = 24;
    static constexpr int KEY_BYTES = 32;
    static constexpr int TAG_BYTES = 16;
    static constexpr qint64 MAX_PLAINTEXT = 64 * 1024 * 1024;
    static constexpr int HEADER_BYTES = MAGIC_BYTES + 2 + 4 + SALT_BYTES + CHECK_BYTES + NONCE_BYTES;

    struct Key {
        std::array<unsigned char, SALT_BYTES> salt{};
        std::array<unsigned char, KEY_BYTES> key{};
        bool valid = false;
    };
    struct Result {
        Status status = Status::Missing;
        QByteArray data;  // the plaintext when ok
        Value value;      // read_value only
        bool ok() const { return status == Status::Ok; }
    };

    // The key for a pass phrase and salt, derived once and cached. An empty salt picks the salt of
    // the last key made for that pass phrase, or a new random one.
    static Key key_for(const QString& pass_phrase, const QByteArray& salt = {});

    static QByteArray encrypt(const QByteArray& plaintext, const Key& key);
    static QByteArray encrypt(const QByteArray& plaintext, const QString& pass_phrase);
    static Result decrypt(const QByteArray& blob, const QString& pass_phrase);
    // With a key made beforehand: a blob sealed under another salt reads as WrongKey. Derives
    // nothing, which is what a fuzzer needs.
    static Result decrypt(const QByteArray& blob, const Key& key);

    // Files go through Storage (atomic writes). A failed read never touches the file; every
    // failure but Missing prints one line naming the file and the fault.
    static Storage::Error write(const QString& path, const QByteArray& plaintext, const QString& pass_phrase);
    static Result read(const QString& path, const QString& pass_phrase);
    // A Value as CBOR inside.
    static Storage::Error write_value(const QString& path, const Value& value, const QString& pass_phrase);
    static Result read_value(const QString& path, const QString& pass_phrase);

    // Forgets every derived key (tests of the key cache).
    static void clear_key_cache();
    static int derivations();  // how many Argon2id derivations ran so far

private:
    enum class HeaderCheck { Ok, Foreign, UnsupportedVersion, Truncated };
    static HeaderCheck check_header(const QByteArray& blob);
};

}  // namespace engine
