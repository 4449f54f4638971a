/*
 * Formats a check's outcome as a single-line JSON object. Both line builders start with an opening
 * brace and add members in a fixed order through append_member, which places the commas. Values
 * reach it as finished JSON text, so strings must already carry their quotes.
 */
#include "bin/check_report.h"

#include "bin/quote_text.h"

#include <array>
#include <charconv>

namespace tessolk::bin {
namespace {

// Room for the longest fixed-point double: 309 integer digits, sign, point, one decimal.
constexpr std::size_t kMaxFixedChars = 320;

void append_member(std::string& out, std::string_view key, std::string_view value) {
  // The text starts as a lone brace, so a length of 1 means that no member has been added and no
  // comma is due.
  if (out.size() > 1) out += ',';
  out += '"';
  out += key;
  out += "\":";
  out += value;
}

void append_count(std::string& out, std::string_view key, std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so the conversion fits in 24 characters.
  std::array<char, 24> digits{};
  auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  append_member(out, key, std::string_view(digits.data(), end));
}

std::string hex16(std::uint64_t value) {
  std::string hex(16, '0');
  // Fills from the last digit backwards, taking the low four bits each time; 0xab gives fourteen
  // zeros and then "ab".
  for (std::size_t i = 16; i-- > 0; value >>= 4) hex[i] = "0123456789abcdef"[value & 0xF];
  return hex;
}

}  // namespace

std::string format_ms(double ms) {
  std::array<char, kMaxFixedChars> text{};
  // An exact tie goes to the even digit: 2.25 gives "2.2".
  auto result = std::to_chars(text.data(), text.data() + text.size(), ms, std::chars_format::fixed, 1);
  return std::string(text.data(), result.ptr);
}

std::string success_line(const CheckReport& r) {
  std::string out = "{";
  append_member(out, "ok", "true");
  // Written as a string because JSON readers that store numbers as doubles cannot hold all 64-bit
  // values exactly.
  append_member(out, "digest", '"' + hex16(r.digest) + '"');
  append_member(out, "load_ms", format_ms(r.load_ms));
  append_member(out, "validate_ms", format_ms(r.validate_ms));
  append_member(out, "decode_ms", format_ms(r.decode_ms));
  append_count(out, "ops", r.ops);
  append_count(out, "paths", r.paths);
  append_count(out, "points", r.points);
  append_count(out, "images", r.images);
  append_count(out, "layers", r.layers);
  append_count(out, "layer_runs", r.layer_runs);
  append_member(out, "layers_unresolved", r.layers_unresolved ? "true" : "false");
  append_count(out, "gradients", r.gradients);
  append_count(out, "groups", r.groups);
  append_count(out, "ceded", r.ceded);
  append_count(out, "raster_patterns", r.raster_patterns);
  append_count(out, "ceded_patterns", r.ceded_patterns);
  out += "}\n";
  return out;
}

std::string failure_line(std::string_view code, std::string_view detail) {
  std::string out = "{";
  append_member(out, "ok", "false");
  // The code is placed between quotes without escaping, so it must hold no quotes, backslashes or
  // control characters. The detail goes through quote_text instead, which has to supply the quotes
  // itself.
  append_member(out, "code", '"' + std::string(code) + '"');
  append_member(out, "detail", quote_text(detail));
  out += "}\n";
  return out;
}

}  // namespace tessolk::bin
