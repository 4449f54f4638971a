/*
 * Wraps stored pixels in a shared handle and reaches the decoded pixels of either form, so copies
 * of one Pixels share a single cached decode.
 */
#include "px/pixels.h"

namespace tessolk::px {

Pixels Pixels::from(px::Packed packed) {
  return Pixels{Packed{std::make_shared<const px::Packed>(std::move(packed))}};
}

const px::Px& Pixels::px() const {
  struct Visitor {
    const px::Px& operator()(const Px& decoded) const { return *decoded.px; }
    const px::Px& operator()(const Packed& stored) const { return stored.packed->cached_px(); }
  };
  return std::visit(Visitor{}, form);
}

}  // namespace tessolk::px
