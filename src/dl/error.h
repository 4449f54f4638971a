#pragma once

#include <cstdint>
#include <expected>
#include <iosfwd>
#include <string>
#include <string_view>

#include "dl/static_text.h"

namespace tessolk::dl {

// The library's single error type: one of eleven kinds, each with a fixed code.
class [[nodiscard]] DlError {
 public:
  // The order is part of the format's contract: codes and names are tabled by it.
  enum class Kind : std::uint8_t {
    Io,
    NotDisplayList,
    OldVersion,
    FutureVersion,
    Truncated,
    Header,
    Checksum,
    Limit,
    Value,
    Index,
    OverMemory,
  };
  static constexpr std::size_t KIND_COUNT = 11;

  static DlError io(std::string message);
  static DlError not_display_list() noexcept;
  static DlError old_version(std::uint32_t version) noexcept;
  static DlError future_version(std::uint32_t version) noexcept;
  static DlError truncated() noexcept;
  static DlError header(StaticText rule) noexcept;
  static DlError checksum(StaticText what) noexcept;
  static DlError limit(StaticText what) noexcept;
  static DlError value(StaticText what) noexcept;
  static DlError index(StaticText what) noexcept;
  static DlError over_memory(std::string message);

  Kind kind() const noexcept { return kind_; }
  // "kvrn.io", "kvrn.magic", ..., "over-memory".
  std::string_view code() const noexcept;
  // The failed rule's text, "version N", the owned message, or empty.
  std::string detail() const;
  // The kind's name with its payload: Truncated, OldVersion(6), Checksum("ops").
  std::string debug_text() const;

  friend bool operator==(const DlError&, const DlError&) = default;
  // Writes debug_text(), for test diagnostics.
  friend std::ostream& operator<<(std::ostream& out, const DlError& error);

 private:
  explicit DlError(Kind kind) noexcept : kind_(kind) {}
  static DlError with_static(Kind kind, StaticText text) noexcept;

  // The kind decides which payload is meaningful; the others stay empty.
  Kind kind_;
  std::uint32_t version_ = 0;
  std::string_view static_text_;
  std::string owned_text_;
};

template <class T>
using DlResult = std::expected<T, DlError>;

}  // namespace tessolk::dl
