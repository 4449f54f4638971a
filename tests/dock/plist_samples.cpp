/*
 * Builds property lists with deeply nested arrays, as XML text or in the binary format, to test
 * how a reader copes with them. The binary builder writes the objects first and notes where each
 * starts, then adds the offset table and the trailer that a reader uses to find them.
 */
#include "plist_samples.h"

#include <cstdint>
#include <vector>

namespace dock_test {

namespace {

// Writes the lowest size bytes of the value, highest first: 258 in 4 bytes becomes 00 00 01 02.
void appendBigEndian(std::string& out, std::uint64_t value, std::size_t size) {
    for (std::size_t i = size; i-- > 0;) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

}  // namespace

std::string xmlNestedArrays(std::size_t depth) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                       "<key>VelnaroAppIcon</key>\n";
    for (std::size_t i = 0; i < depth; ++i) text += "<array>";
    for (std::size_t i = 0; i < depth; ++i) text += "</array>";
    return text + "\n</dict>\n</plist>\n";
}

// Array i refers to array i + 1 by number, so depth 3 gives objects 0 to 2 as arrays, 3 as the
// dictionary and 4 as its key. Doubling adds one reference per array, so the file stays small
// while the expanded tree grows to 4 empty arrays at depth 3. The depth must be at least 1, since
// the dictionary's value is object 0.
std::string binaryNestedArrays(NestedShape shape) {
    // Objects 0 .. depth-1 are the arrays, then the top dictionary and its key.
    const std::size_t arrays = shape.depth;
    const std::size_t top = arrays;
    const std::size_t key = arrays + 1;
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (std::size_t i = 0; i < arrays; ++i) {
        offsets.push_back(out.size());
        const bool last = i + 1 == arrays;
        if (last && !shape.cycle) {
            out.push_back(static_cast<char>(0xA0));
            continue;
        }
        const std::uint64_t next = last ? 0 : i + 1;
        const std::size_t count = shape.twice ? 2 : 1;
        out.push_back(static_cast<char>(0xA0 | count));
        for (std::size_t c = 0; c < count; ++c) appendBigEndian(out, next, 4);
    }
    offsets.push_back(out.size());
    // The high half of a marker byte gives the type and the low half the count: D1 is a dictionary
    // with one pair, and 5E is an ASCII string of 14 characters, the length of the key below.
    out.push_back(static_cast<char>(0xD1));
    appendBigEndian(out, key, 4);
    appendBigEndian(out, 0, 4);
    offsets.push_back(out.size());
    out.push_back(static_cast<char>(0x5E));
    out += "VelnaroAppIcon";
    const std::uint64_t table = out.size();
    for (const auto offset : offsets) appendBigEndian(out, offset, 4);
    // The trailer is 32 bytes: six zeros, the widths of offsets and references (4 each), then the
    // object count, the top object and the table's position in 8 bytes each.
    out.append(6, '\0');
    out.push_back(4);
    out.push_back(4);
    appendBigEndian(out, offsets.size(), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, table, 8);
    return out;
}

}  // namespace dock_test
