// Packed-scene reader (the save files): any bytes, decoded and rebuilt into nodes.
#include <cstdint>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/PackedScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::set_sink([](engine::Log::Level, const QString&) {});
        return true;
    }();
    (void)quiet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    engine::Node* n = engine::PackedScene::unpack_cbor(bytes);
    if (n) {
        // Whatever was rebuilt packs again.
        engine::PackedScene::pack_cbor(n);
        delete n;
    }
    return 0;
}
