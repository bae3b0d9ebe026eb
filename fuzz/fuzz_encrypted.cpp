// Encrypted-file reader on any bytes. The key is derived once per process under a fixed salt
// (Argon2id costs about 70 ms); inputs sealed under another salt read as the wrong key.
#include <cstdint>
#include <cstdlib>

#include "engine/EncryptedFile.h"

namespace {
const engine::EncryptedFile::Key& key() {
    static const engine::EncryptedFile::Key k = engine::EncryptedFile::key_for(
        QStringLiteral("MoleTinyLamps"), QByteArray(engine::EncryptedFile::SALT_BYTES, 's'));
    return k;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray blob = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const engine::EncryptedFile::Result r = engine::EncryptedFile::decrypt(blob, key());
    if (r.ok()) {
        engine::Value::from_cbor(r.data);
    } else if (!r.data.isEmpty()) {
        std::abort();
    }
    return 0;
}
