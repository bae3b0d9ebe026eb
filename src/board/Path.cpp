#include "board/Path.h"

#include "board/MapRoom.h"
#include "engine/SceneRegistry.h"

namespace board {

GLOAM_REGISTER_CLASS(Path);
GLOAM_REGISTER_SCENE("Global/Maps/Path", Path);

Path::Path() {
    add_to_group(QStringLiteral("Path"));
}

QPointF Path::get_ul_pos() const {
    const MapRoom* src = maproom.src.data();
    if (!src) return {};
    // The start room's own origin, seen from the card (scale and pivot included).
    return src->get_transform().map(QPointF());
}

}  // namespace board
