#pragma once
// Art and sounds of the shared popups and widgets, with the nine-patch margins their pictures were
// drawn for (tools/artgen/ui.py keeps the same numbers).
#include <QString>

#include "engine/Storage.h"

namespace core::ui_art {

inline constexpr const char* SCROLL_BODY = "assets/art/ui/popups/scroll_body.svg";
inline constexpr double SCROLL_MARGIN = 28;
inline constexpr const char* SCROLL_ROLL = "assets/art/ui/popups/scroll_roll.svg";
inline constexpr double ROLL_CAP = 30;
inline constexpr const char* SHEET = "assets/art/ui/popups/parchment_sheet.svg";
inline constexpr double SHEET_MARGIN = 56;
inline constexpr const char* CLOSE = "assets/art/ui/buttons/close.svg";
inline constexpr const char* ABILITY = "assets/art/ui/buttons/ability.svg";
inline constexpr const char* ABILITY_GLOW = "assets/art/ui/buttons/ability_glow.svg";
inline constexpr const char* ACCEPT = "assets/art/ui/icons/accept.svg";

// A generated sound effect by its recipe's name.
inline QString sound(const char* name) {
    return engine::Storage::generated_dir() + QStringLiteral("/sound/") + QLatin1String(name) +
           QStringLiteral(".wav");
}

}  // namespace core::ui_art
