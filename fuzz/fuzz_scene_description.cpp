// Scene description parser, and building a scene from what it accepts.
#include <cstdint>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneDescription.h"
#include "engine/SceneRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs on the first input only, so the silent log sink is installed
    // once per process.
    static const bool quiet = [] {
        engine::Log::set_sink([](engine::Log::Level, const QString&) {});
        return true;
    }();
    (void)quiet;
    // Wraps the fuzzer's buffer without copying it, so json must not outlive this call.
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto d = engine::SceneDescription::parse(QStringLiteral("Fuzz/Scene"), json, &error);
    if (!d) return 0;
    // Deleting null does nothing, so the result needs no check.
    delete engine::SceneRegistry::instance(QStringLiteral("Fuzz/Scene"), *d);
    return 0;
}
