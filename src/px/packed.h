#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "px/encoding.h"
#include "px/packed_source.h"
#include "px/px.h"

namespace tessolk::px {

// Stored pixels: an image's bytes as they stand in a display-list file, with its
// size, the CRC-32 of those bytes and a decode cache. Read-only after construction
// apart from the cache, which is filled at most once; shared through
// std::shared_ptr<const Packed>.
class Packed {
 public:
  Packed(PackedSource source, std::uint32_t width, std::uint32_t height, std::uint32_t crc,
         Encoding encoding, std::uint8_t channels) noexcept;
  // Takes over the stored bytes and the cached decode, if any.
  Packed(Packed&& other) noexcept;
  Packed(const Packed&) = delete;
  Packed& operator=(const Packed&) = delete;
  Packed& operator=(Packed&&) = delete;

  const PackedSource& source() const noexcept { return source_; }
  std::uint32_t width() const noexcept { return width_; }
  std::uint32_t height() const noexcept { return height_; }
  std::uint32_t crc() const noexcept { return crc_; }
  Encoding encoding() const noexcept { return encoding_; }
  std::uint8_t channels() const noexcept { return channels_; }

  // The stored bytes as they are.
  std::span<const std::uint8_t> bytes() const noexcept { return source_.bytes(); }

  // A fresh decode, width x height x 4 RGBA8 bytes; fails with "checksum" when the
  // stored bytes no longer match crc(), otherwise as px::unpack. Leaves the cache alone.
  [[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> decode() const;

  // A new uncounted Px of decode(), or of no bytes when decoding fails.
  [[nodiscard]] std::shared_ptr<const Px> decode_px() const;

  // The cached decode, filled by decode_px() on first use. Concurrent first callers
  // wait for the one that decodes; all get the same Px, a failed (empty) one included.
  const Px& cached_px() const;

 private:
  PackedSource source_;
  mutable std::mutex decode_lock_;
  mutable std::shared_ptr<const Px> decode_cache_;  // guarded by decode_lock_; write-once
  std::uint32_t width_;
  std::uint32_t height_;
  std::uint32_t crc_;
  Encoding encoding_;
  std::uint8_t channels_;
};

}  // namespace tessolk::px
