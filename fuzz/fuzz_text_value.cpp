// Text-form reader: anything it accepts must write back to the same text and read back equal.
#include <cstdint>
#include <cstdlib>

#include "engine/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const engine::ValueResult r = engine::Value::from_text(text);
    if (!r.ok()) {
        if (r.error.isEmpty()) std::abort();
        return 0;
    }
    const QString written = r.value.to_text();
    const engine::ValueResult again = engine::Value::from_text(written);
    if (!again.ok() || !(again.value == r.value) || again.value.to_text() != written) std::abort();
    // CBOR cannot hold a lone surrogate, so only check that it reads.
    if (!engine::Value::from_cbor(r.value.to_cbor()).ok()) std::abort();
    return 0;
}
