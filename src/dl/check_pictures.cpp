#include <variant>

#include "dl/display_list.h"

namespace tessolk::dl {

DlResult<void> DisplayList::check_pictures() const {
  for (const Image& image : images) {
    const auto* stored = std::get_if<px::Pixels::Packed>(&image.pixels.form);
    if (stored == nullptr) continue;  // already decoded
    // The decoded bytes are dropped at once: at most one image is held at a time.
    if (auto decoded = stored->packed->decode(); !decoded) {
      if (decoded.error() == "checksum") return std::unexpected(DlError::checksum("image_px"));
      return std::unexpected(DlError::value("picture data"));
    }
  }
  return {};
}

}  // namespace tessolk::dl
