#pragma once

#include <optional>
#include <string>

// The icon key the user chose: the preference when it holds a string, else the
// icon-choice file in the support folder. None when nothing valid is stored.
[[nodiscard]] std::optional<std::string> velnaroChoice();
