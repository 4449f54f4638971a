#pragma once

#include "graphics/color.h"

namespace VelnaroFile {

// The card's top band and kind label.
const platform::Color& brand();
// The card's file-name label.
const platform::Color& ink();

}  // namespace VelnaroFile
