#pragma once

namespace core {
// The version the logo and title screens show.
inline constexpr const char* VERSION = "1.07.13";
inline constexpr const char* GAME_TITLE = "Gloamhold";
}  // namespace core
