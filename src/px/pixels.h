#pragma once

#include <memory>
#include <variant>

#include "px/packed.h"
#include "px/px.h"

namespace tessolk::px {

// An image's pixels: decoded (Pixels::Px) or stored (Pixels::Packed). Copying a
// Pixels takes a further reference, never a copy of the pixels.
struct Pixels {
  struct Px {
    std::shared_ptr<const px::Px> px;
  };
  struct Packed {
    std::shared_ptr<const px::Packed> packed;
  };

  std::variant<Px, Packed> form;

  // Stored pixels in a new shared handle.
  [[nodiscard]] static Pixels from(px::Packed packed);

  // The decoded pixels, borrowed for as long as this Pixels lives: the Px held, or
  // the Packed's cached decode (decoded on first use).
  const px::Px& px() const;
};

}  // namespace tessolk::px
