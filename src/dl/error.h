#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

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

 private:
  using Payload = std::variant<std::monostate, std::uint32_t, std::string_view, std::string>;
  DlError(Kind kind, Payload payload) noexcept : kind_(kind), payload_(std::move(payload)) {}

  Kind kind_;
  Payload payload_;
};

template <class T>
using DlResult = std::expected<T, DlError>;

}  // namespace tessolk::dl
