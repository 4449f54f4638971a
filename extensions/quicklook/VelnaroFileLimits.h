#pragma once

#include <cstdint>

// How much of a document the Quick Look extensions will read. Everything taken from the
// file is bounded by these before it is decoded.
namespace VelnaroFile {

// Largest file size that is read at all.
inline constexpr std::int64_t maxFileBytes = 536'870'912;
// Leading bytes of the file in which the preview member is sought.
inline constexpr std::int64_t scanBytes = 67'108'864;
// Largest decoded preview picture.
inline constexpr std::int64_t maxPNGBytes = 262'144;
// Longest base64 text of the preview picture: the padded length of maxPNGBytes bytes.
inline constexpr std::int64_t maxB64Chars = 349'528;
// Largest width or height of the preview picture; also the decoder's pixel limit.
inline constexpr std::int64_t maxSide = 1024;
// Deepest bracket nesting the member scanner walks inside one member value.
inline constexpr std::int64_t maxDepth = 512;
// Longest raw text of the preview member's value: the base64 text plus room for the
// keys, the two numbers and the punctuation around them.
inline constexpr std::int64_t maxFieldBytes = maxB64Chars + 256;

static_assert(maxB64Chars == 4 * ((maxPNGBytes + 2) / 3));

}  // namespace VelnaroFile
