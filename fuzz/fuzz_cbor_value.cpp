// CBOR reader: anything it accepts must write back to itself, in CBOR and in the text form.
#include <cstdint>
#include <cstdlib>

#include "engine/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const engine::ValueResult r = engine::Value::from_cbor(bytes);
    if (r.ok()) {
        const engine::ValueResult again = engine::Value::from_cbor(r.value.to_cbor());
        if (!again.ok() || !(again.value == r.value)) std::abort();
        // CBOR strings are valid UTF-8, so the text form must give back the same value.
        const engine::ValueResult text = engine::Value::from_text(r.value.to_text());
        if (!text.ok() || !(text.value == r.value)) std::abort();
    } else if (!r.value.is_none() || r.error.isEmpty()) {
        std::abort();
    }
    QString error;
    engine::Value::from_cbor_sequence(bytes, &error, 4);
    return 0;
}
