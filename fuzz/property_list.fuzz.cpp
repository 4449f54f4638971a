// Property lists from outside input: the bounds check reads binary trailers, offset tables
// and reference lists the bytes make up, then libplist parses what passed, and the value
// tree it gives is walked in full. Nothing may read outside the bytes, recurse without
// bound, expand shared objects without bound or trip an assertion in libplist.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/property_list.h"

namespace {

// Touches every value, without recursion, so that a tree deeper than its bounds would
// still be walked to the end.
std::size_t walk(const platform::PlistValue& top) {
    std::size_t seen = 0;
    std::vector<const platform::PlistValue*> pending = {&top};
    while (!pending.empty()) {
        const platform::PlistValue* value = pending.back();
        pending.pop_back();
        ++seen;
        if (const auto* items = value->array()) {
            for (const auto& item : *items) pending.push_back(&item);
        } else if (const auto* entries = value->dictionary()) {
            for (const auto& [key, entry] : *entries) {
                seen += key.size();
                pending.push_back(&entry);
            }
        } else if (const auto* text = value->string()) {
            seen += text->size();
        } else if (const auto* data = value->data()) {
            seen += data->size();
        }
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto value = platform::readPropertyList(std::span<const std::uint8_t>(data, size));
    if (value) (void)walk(*value);
    return 0;
}
