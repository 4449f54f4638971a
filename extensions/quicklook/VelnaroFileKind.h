#pragma once

#include "foundation/url.h"

#include <string>

namespace VelnaroFile {

// The document kind named by the URL's path extension in any letter case; "Velnaro file"
// for any other extension and for none.
std::string kind(const platform::Url& url);

}  // namespace VelnaroFile
