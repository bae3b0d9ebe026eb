/*
 * Gives a corridor one name whichever room is passed first: "Room05" with "Room02" and the reverse
 * both give "Room02_Room05".
 */
#include "board/PathNew.h"

#include "engine/SceneRegistry.h"

namespace board {

GLOAM_REGISTER_CLASS(PathNew);
GLOAM_REGISTER_SCENE("Global/Maps/PathNew", PathNew);

QString PathNew::name_for(const QString& a, const QString& b) {
    // Plain character-code order, never the locale's.
    return QString::compare(a, b, Qt::CaseSensitive) < 0 ? a + QLatin1Char('_') + b
                                                         : b + QLatin1Char('_') + a;
}

}  // namespace board
