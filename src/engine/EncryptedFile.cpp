/*
 * Seals and opens byte blobs with a pass phrase, and builds file access and CBOR values on top of
 * that. Writing runs from write_value through write and encrypt to Storage. Reading runs the other
 * way: check_header sorts out foreign, unknown and cut-off blobs before decrypt compares the salt
 * and key check and lastly authenticates the body. Both directions take their keys from key_for,
 * which keeps one process-wide cache behind a mutex. Failures travel back as a status, an invalid
 * Key or an empty blob.
 */
#include "engine/EncryptedFile.h"

#include <sodium.h>

#include <QHash>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr char MAGIC[EncryptedFile::MAGIC_BYTES + 1] = "GLOAMENC";
constexpr char CHECK_TEXT[] = "gloamhold key check v1";
constexpr int VERSION_AT = EncryptedFile::MAGIC_BYTES;
constexpr int LENGTH_AT = VERSION_AT + 2;
constexpr int SALT_AT = LENGTH_AT + 4;
constexpr int CHECK_AT = SALT_AT + EncryptedFile::SALT_BYTES;
constexpr int NONCE_AT = CHECK_AT + EncryptedFile::CHECK_BYTES;
// The offsets come to 8, 10, 14, 30 and 46, and 46 + 24 gives the 70 header bytes. The asserts
// below tie the sizes to libsodium's own, since its calls read and write these fields without
// being told their lengths.
static_assert(NONCE_AT + EncryptedFile::NONCE_BYTES == EncryptedFile::HEADER_BYTES);
static_assert(EncryptedFile::NONCE_BYTES == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(EncryptedFile::KEY_BYTES == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(EncryptedFile::TAG_BYTES == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(EncryptedFile::SALT_BYTES == crypto_pwhash_SALTBYTES);

// The static runs sodium_init once, even with several threads calling. It returns 1 when the
// library was already initialised, so only a negative result is a failure.
bool sodium_ready() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The mutex guards both maps. The counter is atomic because derivations() reads it without the
// lock.
struct KeyCache {
    std::mutex mutex;
    std::map<std::pair<QByteArray, QByteArray>, EncryptedFile::Key> keys;  // (pass phrase, salt)
    QHash<QByteArray, QByteArray> last_salt;                               // pass phrase -> salt
    std::atomic<int> derivations{0};
};

KeyCache& cache() {
    static KeyCache c;
    return c;
}

const unsigned char* bytes(const QByteArray& a, int at = 0) {
    return reinterpret_cast<const unsigned char*>(a.constData()) + at;
}

// Reads little-endian; the caller must make sure that four bytes exist at `at`. The quint8 casts
// stop a byte of 0x80 or more from sign-extending over the others. Bytes 74 00 00 00 (hex) give
// 116.
quint32 read_u32(const QByteArray& a, int at) {
    return quint32(quint8(a[at])) | quint32(quint8(a[at + 1])) << 8 | quint32(quint8(a[at + 2])) << 16 |
           quint32(quint8(a[at + 3])) << 24;
}

// Hashes the fixed text without its terminating zero, keyed with the file key. Changing the text
// would make existing files read as WrongKey.
void key_check(const EncryptedFile::Key& key, unsigned char* out) {
    crypto_generichash(out, EncryptedFile::CHECK_BYTES, reinterpret_cast<const unsigned char*>(CHECK_TEXT),
                       sizeof CHECK_TEXT - 1, key.key.data(), key.key.size());
}

}  // namespace

const char* EncryptedFile::status_name(Status s) {
    switch (s) {
        case Status::Ok: return "ok";
        case Status::Missing: return "missing";
        case Status::Unreadable: return "unreadable";
        case Status::Foreign: return "not an encrypted file of this program";
        case Status::UnsupportedVersion: return "unsupported version";
        case Status::Truncated: return "truncated";
        case Status::WrongKey: return "wrong pass phrase";
        case Status::Corrupt: return "damaged (authentication failed)";
        case Status::BadContent: return "does not hold a value";
    }
    return "?";
}

// Returns a Key with `valid` false on any failure. The lock is held during the derivation too, so
// two threads asking for the same pair derive it once and the second finds it cached.
EncryptedFile::Key EncryptedFile::key_for(const QString& pass_phrase, const QByteArray& salt_in) {
    Key key;
    if (!sodium_ready()) return key;
    const QByteArray pass = pass_phrase.toUtf8();
    KeyCache& c = cache();
    std::lock_guard lock(c.mutex);
    QByteArray salt = salt_in;
    if (salt.isEmpty()) salt = c.last_salt.value(pass);
    if (salt.isEmpty()) {
        salt.resize(SALT_BYTES);
        randombytes_buf(salt.data(), size_t(salt.size()));
    }
    // Checked before the memcpy below, which copies exactly SALT_BYTES.
    if (salt.size() != SALT_BYTES) return key;
    const auto found = c.keys.find({pass, salt});
    if (found != c.keys.end()) {
        // A hit also updates the last salt, so after a file is read, the next write with that pass
        // phrase uses the file's salt and needs no new derivation.
        c.last_salt.insert(pass, salt);
        return found->second;
    }
    std::memcpy(key.salt.data(), salt.constData(), SALT_BYTES);
    ++c.derivations;
    // The limits and algorithm are not stored in the header, so a change here gives other keys and
    // existing files would no longer open.
    if (crypto_pwhash(key.key.data(), key.key.size(), pass.constData(), size_t(pass.size()), key.salt.data(),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        Log::error(QStringLiteral("Error deriving the file key: out of memory"));
        return Key();
    }
    key.valid = true;
    c.keys.emplace(std::make_pair(pass, salt), key);
    c.last_salt.insert(pass, salt);
    return key;
}

// Overwrites the key bytes before the map frees them; sodium_memzero is not optimised away as a
// plain memset could be. The derivation count is kept.
void EncryptedFile::clear_key_cache() {
    KeyCache& c = cache();
    std::lock_guard lock(c.mutex);
    for (auto& [id, key] : c.keys) sodium_memzero(key.key.data(), key.key.size());
    c.keys.clear();
    c.last_salt.clear();
}

int EncryptedFile::derivations() { return cache().derivations.load(); }

// An empty result means failure. It cannot be confused with a sealed empty plaintext, which still
// takes 86 bytes of header and tag.
QByteArray EncryptedFile::encrypt(const QByteArray& plaintext, const Key& key) {
    if (!key.valid || !sodium_ready() || plaintext.size() > MAX_PLAINTEXT) return {};
    QByteArray out(HEADER_BYTES + plaintext.size() + TAG_BYTES, Qt::Uninitialized);
    char* h = out.data();
    std::memcpy(h, MAGIC, MAGIC_BYTES);
    h[VERSION_AT] = char(VERSION & 0xff);
    h[VERSION_AT + 1] = char(VERSION >> 8);
    // The stored length covers ciphertext and tag: 100 bytes of plaintext store 116, and the blob
    // is 186 bytes long.
    const quint32 length = quint32(plaintext.size() + TAG_BYTES);
    for (int i = 0; i < 4; ++i) h[LENGTH_AT + i] = char((length >> (8 * i)) & 0xff);
    std::memcpy(h + SALT_AT, key.salt.data(), SALT_BYTES);
    key_check(key, reinterpret_cast<unsigned char*>(h + CHECK_AT));
    // The key is reused between writes, so each one needs a new nonce. All header fields must be
    // filled in before the call below, which authenticates them as associated data.
    randombytes_buf(h + NONCE_AT, NONCE_BYTES);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(h + HEADER_BYTES), &written,
                                               bytes(plaintext), size_t(plaintext.size()),
                                               reinterpret_cast<const unsigned char*>(h), HEADER_BYTES, nullptr,
                                               reinterpret_cast<const unsigned char*>(h + NONCE_AT),
                                               key.key.data());
    return out;
}

QByteArray EncryptedFile::encrypt(const QByteArray& plaintext, const QString& pass_phrase) {
    return encrypt(plaintext, key_for(pass_phrase));
}

// Tests the version before the full size, so a short blob of another version reports its version
// and not a cut. Extra bytes at the end pass here and are caught in decrypt. An empty blob counts
// as truncated.
EncryptedFile::HeaderCheck EncryptedFile::check_header(const QByteArray& blob) {
    const qsizetype n = blob.size();
    if (n < MAGIC_BYTES) {
        // A cut-off start of our magic is a short file of ours; anything else is someone else's.
        return std::memcmp(blob.constData(), MAGIC, size_t(n)) == 0 ? HeaderCheck::Truncated : HeaderCheck::Foreign;
    }
    if (std::memcmp(blob.constData(), MAGIC, MAGIC_BYTES) != 0) return HeaderCheck::Foreign;
    if (n < VERSION_AT + 2) return HeaderCheck::Truncated;
    const quint16 version = quint16(quint8(blob[VERSION_AT]) | quint8(blob[VERSION_AT + 1]) << 8);
    if (version != VERSION) return HeaderCheck::UnsupportedVersion;
    if (n < HEADER_BYTES + TAG_BYTES) return HeaderCheck::Truncated;
    // Widened to 64 bits so that a stated length near 2^32 cannot wrap round to a small sum.
    if (n < HEADER_BYTES + qint64(read_u32(blob, LENGTH_AT))) return HeaderCheck::Truncated;
    return HeaderCheck::Ok;
}

EncryptedFile::Result EncryptedFile::decrypt(const QByteArray& blob, const Key& key) {
    Result r;
    switch (check_header(blob)) {
        case HeaderCheck::Foreign: r.status = Status::Foreign; return r;
        case HeaderCheck::UnsupportedVersion: r.status = Status::UnsupportedVersion; return r;
        case HeaderCheck::Truncated: r.status = Status::Truncated; return r;
        case HeaderCheck::Ok: break;
    }
    // A key belongs to one salt, so a mismatch settles the matter before any hashing.
    if (!key.valid || !sodium_ready() ||
        std::memcmp(blob.constData() + SALT_AT, key.salt.data(), SALT_BYTES) != 0) {
        r.status = Status::WrongKey;
        return r;
    }
    unsigned char check[CHECK_BYTES];
    key_check(key, check);
    if (sodium_memcmp(check, bytes(blob, CHECK_AT), CHECK_BYTES) != 0) {
        r.status = Status::WrongKey;
        return r;
    }
    // check_header has made sure that the blob is at least as long as stated; what remains is to
    // demand an exact fit and a length from which the tag can be subtracted.
    const qint64 length = read_u32(blob, LENGTH_AT);
    // Bytes after the stated body, or a length that cannot hold a tag, mean the file was altered.
    if (HEADER_BYTES + length != blob.size() || length < TAG_BYTES || length - TAG_BYTES > MAX_PLAINTEXT) {
        r.status = Status::Corrupt;
        return r;
    }
    QByteArray plain(length - TAG_BYTES, Qt::Uninitialized);
    unsigned long long plain_len = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &plain_len,
                                                   nullptr, bytes(blob, HEADER_BYTES), size_t(length),
                                                   bytes(blob), HEADER_BYTES, bytes(blob, NONCE_AT),
                                                   key.key.data()) != 0) {
        r.status = Status::Corrupt;
        return r;
    }
    plain.resize(qsizetype(plain_len));
    r.status = Status::Ok;
    r.data = std::move(plain);
    return r;
}

// Checks the header first so that a blob which cannot be opened costs no derivation. The empty Key
// is never used then: the other overload repeats the check and returns its status.
EncryptedFile::Result EncryptedFile::decrypt(const QByteArray& blob, const QString& pass_phrase) {
    if (check_header(blob) != HeaderCheck::Ok) return decrypt(blob, Key());
    return decrypt(blob, key_for(pass_phrase, blob.mid(SALT_AT, SALT_BYTES)));
}

Storage::Error EncryptedFile::write(const QString& path, const QByteArray& plaintext, const QString& pass_phrase) {
    const QByteArray blob = encrypt(plaintext, pass_phrase);
    if (blob.isEmpty()) {
        Log::error(QStringLiteral("Error encrypting file %1").arg(Storage::user_path(path)));
        return Storage::Error::WriteFailed;
    }
    return Storage::write_file(path, blob);
}

EncryptedFile::Result EncryptedFile::read(const QString& path, const QString& pass_phrase) {
    Result r;
    if (!Storage::exists(path)) {
        r.status = Status::Missing;
        return r;
    }
    QByteArray blob;
    // The limit is the size of the largest blob that encrypt can produce.
    if (Storage::read_file(path, &blob, HEADER_BYTES + TAG_BYTES + MAX_PLAINTEXT) != Storage::Error::Ok) {
        r.status = Status::Unreadable;
        return r;
    }
    r = decrypt(blob, pass_phrase);
    if (!r.ok())
        Log::error(QStringLiteral("Error reading encrypted file %1: %2")
                       .arg(Storage::user_path(path), QLatin1String(status_name(r.status))));
    return r;
}

Storage::Error EncryptedFile::write_value(const QString& path, const Value& value, const QString& pass_phrase) {
    return write(path, value.to_cbor(), pass_phrase);
}

// On success `data` still holds the CBOR bytes beside `value`; if they do not parse, it is
// cleared.
EncryptedFile::Result EncryptedFile::read_value(const QString& path, const QString& pass_phrase) {
    Result r = read(path, pass_phrase);
    if (!r.ok()) return r;
    const ValueResult v = Value::from_cbor(r.data);
    if (!v.ok()) {
        Log::error(QStringLiteral("Error reading encrypted file %1: %2 (%3)")
                       .arg(Storage::user_path(path), QLatin1String(status_name(Status::BadContent)), v.error));
        r.status = Status::BadContent;
        r.data.clear();
        return r;
    }
    r.value = v.value;
    return r;
}

}  // namespace engine
