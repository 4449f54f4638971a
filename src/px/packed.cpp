/*
 * Holds an image's stored bytes and decodes them on request, checking their CRC before unpacking.
 * decode() reports errors, decode_px() turns them into an empty Px, and cached_px() keeps that
 * result.
 */
#include "px/packed.h"

#include "px/codec.h"
#include "sys/crc32.h"

namespace tessolk::px {

Packed::Packed(PackedSource source, std::uint32_t width, std::uint32_t height, std::uint32_t crc,
               Encoding encoding, std::uint8_t channels) noexcept
    : source_(std::move(source)),
      width_(width),
      height_(height),
      crc_(crc),
      encoding_(encoding),
      channels_(channels) {}

Packed::Packed(Packed&& other) noexcept
    : source_(std::move(other.source_)),
      width_(other.width_),
      height_(other.height_),
      crc_(other.crc_),
      encoding_(other.encoding_),
      channels_(other.channels_) {
  // A mutex cannot be moved, so the new object has its own, and the other's lock guards taking its
  // cache.
  std::lock_guard lock(other.decode_lock_);
  decode_cache_ = std::move(other.decode_cache_);
}

std::expected<std::vector<std::uint8_t>, std::string> Packed::decode() const {
  std::span<const std::uint8_t> stored = bytes();
  if (sys::Crc32::of(std::as_bytes(stored)) != crc_) return std::unexpected("checksum");
  return unpack(encoding_, channels_, width_, height_, stored);
}

std::shared_ptr<const Px> Packed::decode_px() const {
  auto rgba = decode();
  return std::make_shared<const Px>(rgba ? std::move(*rgba) : std::vector<std::uint8_t>{});
}

const Px& Packed::cached_px() const {
  std::lock_guard lock(decode_lock_);
  // A failed decode also leaves a non-null pointer, so it is not retried. The cache is not
  // replaced afterwards, which keeps the returned reference valid after the lock is released.
  if (!decode_cache_) decode_cache_ = decode_px();
  return *decode_cache_;
}

}  // namespace tessolk::px
