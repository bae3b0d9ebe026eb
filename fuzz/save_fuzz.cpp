// The save file reader: three CBOR values, the record count and two record trees. Invariants:
// nothing crashes; what it accepts has the count it claims, only names and paths that stay in the
// tree and the save folder, and encodes back to bytes it accepts again as the same save.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "core/SaveFormat.h"

namespace {

// Stands in for the scene registry: short clean paths count as game scenes.
bool known_scene(const QString& path) {
    return path.size() < 48;
}

bool sound(const core::SaveRecord& r, bool root) {
    if (!core::SaveFormat::is_node_name(r.name)) return false;
    if (!root && !core::SaveFormat::is_relative_node_path(r.parent)) return false;
    if (r.parent.contains(QLatin1String(".."))) return false;
    if (!r.is_packed()) {
        if (!r.subs.empty() || r.scene.contains(QLatin1String(".."))) return false;
    } else if (r.scene.contains(QLatin1String("/../")) || r.scene.contains(QLatin1String("/./"))) {
        return false;
    }
    for (const core::SaveRecord& s : r.subs)
        if (!sound(s, false)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    core::SaveContents save;
    QString why;
    if (!core::SaveFormat::decode(bytes, &save, &why, &known_scene)) {
        if (why.isEmpty()) __builtin_trap();
        return 0;
    }
    const qint64 count = save.global.count() + (save.board ? save.board->count() : 0);
    if (count != save.num_scenes || save.global.parent != QLatin1String("/root") || !save.global.is_packed())
        __builtin_trap();
    if (!sound(save.global, true) || (save.board && !sound(*save.board, true))) __builtin_trap();
    core::SaveContents again;
    if (!core::SaveFormat::decode(core::SaveFormat::encode(save), &again, &why, &known_scene))
        __builtin_trap();
    if (core::SaveFormat::encode(again) != core::SaveFormat::encode(save)) __builtin_trap();
    return 0;
}
