#pragma once

#include <string_view>

// The names the containing application and the plug-in agree on.
inline constexpr std::string_view velnaroDomain = "com.korvidane.velnaro";
inline constexpr std::string_view velnaroKey = "VelnaroAppIcon";
inline constexpr std::string_view velnaroNote = "com.korvidane.velnaro.appIconChanged";

// An icon key is 1 to 40 scalars, the first 'a' to 'z', the rest 'a' to 'z' or '-'.
// The rule keeps every key a plain file name below Resources/app_icons/.
[[nodiscard]] bool velnaroValidKey(std::string_view key);
