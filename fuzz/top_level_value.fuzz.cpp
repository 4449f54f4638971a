// Documents are outside input: whatever the bytes, the member scanner ends, reads nothing
// past them, and what it finds is one whole value copied from them.
#include "VelnaroFileScanner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto value = VelnaroFile::topLevelValue("preview", bytes);
    if (!value) return 0;
    if (value->size() >= size) __builtin_trap();
    if (std::ranges::search(bytes, *value).empty() && !value->empty()) __builtin_trap();
    if (value->empty()) return 0;
    const std::uint8_t first = value->front();
    const std::uint8_t last = value->back();
    if (first == '"' && (value->size() < 2 || last != '"')) __builtin_trap();
    if ((first == '{' || first == '[') && last != '}' && last != ']') __builtin_trap();
    return 0;
}
