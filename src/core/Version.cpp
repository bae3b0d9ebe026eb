#include "core/Version.h"

namespace core {
// Anchors the game's object library; scene classes register themselves from their own files.
const char* game_title() { return GAME_TITLE; }
}  // namespace core
