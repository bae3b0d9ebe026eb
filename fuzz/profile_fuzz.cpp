// The player profile reader: the first byte picks the layer. Odd: the bytes are a sealed file,
// opened under a fixed key (header checks, authentication, then the profile inside); even: the
// bytes are the decrypted profile itself (CBOR decoding, kind and shape checks, the merge).
// Invariants: nothing crashes, a merged profile has the default keys in order, and merging it
// again changes nothing.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "engine/EncryptedFile.h"
#include "scoring/ProfileFormat.h"

namespace {

const engine::EncryptedFile::Key& fuzz_key() {
    // Seeds in the corpus are sealed under this pass phrase and salt.
    static const engine::EncryptedFile::Key key =
        engine::EncryptedFile::key_for(QStringLiteral("fuzz pass phrase"), QByteArray(16, 'S'));
    return key;
}

void check(const scoring::ProfileFormat::Read& read) {
    const engine::Value defaults = scoring::ProfileFormat::defaults();
    if (read.profile.size() != defaults.size()) __builtin_trap();
    for (qsizetype i = 0; i < defaults.size(); ++i) {
        if (read.profile.key_at(i) != defaults.key_at(i)) __builtin_trap();
        if (read.profile.value_at(i).type() != defaults.value_at(i).type()) __builtin_trap();
    }
    const scoring::ProfileFormat::Read again = scoring::ProfileFormat::merge(read.profile);
    if (!again.usable || !again.faults.isEmpty() || again.profile != read.profile) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_key();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1) {
        const engine::EncryptedFile::Result r = engine::EncryptedFile::decrypt(bytes, fuzz_key());
        if (r.ok()) check(scoring::ProfileFormat::read(r.data));
    } else {
        check(scoring::ProfileFormat::read(bytes));
    }
    return 0;
}
