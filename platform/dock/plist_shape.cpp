/*
 * Measures how deep a property list nests, and for binary lists how many values it expands to,
 * without recursing itself. plistShapeIsSafe picks the check by the leading "bplist00": such bytes
 * go to BinaryShape, which reads the trailer and then walks the object references from the top
 * object. Everything else is scanned as XML text by counting start and end tags, which bounds the
 * depth only. Both checks stop as soon as a bound is broken.
 */
#include "dock/plist_shape.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t maxDepth = 512;
// Counts values after sharing is undone: an array referenced twice counts twice, with all it
// holds.
constexpr std::uint64_t maxExpandedValues = std::uint64_t{1} << 22;

std::string_view text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// XML: every start tag that is not self-closing opens a level, every end tag closes one.
bool xmlShapeIsSafe(std::string_view xml) {
    std::size_t depth = 0;
    std::size_t at = 0;
    // Moves past the next END, or to the end of the text when there is none, which also ends the
    // scan.
    const auto skipPast = [&](std::string_view end) {
        const auto found = xml.find(end, at);
        at = found == std::string_view::npos ? xml.size() : found + end.size();
    };
    while ((at = xml.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(at);
        // Comments and CDATA must be tested before the general "<!" case: they may contain ">" and
        // text that looks like tags, which must not be counted.
        if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            skipPast(">");
        } else if (rest.starts_with("</")) {
            // An end tag without a start tag is ignored; the unsigned depth would otherwise wrap
            // to a huge number.
            if (depth > 0) --depth;
            skipPast(">");
        } else {
            skipPast(">");
            // For "<a/>" the scan stops at 4, with ">" at 3 and "/" at 2, so no level is opened.
            // Testing for ">" as well tells a closed tag from one cut off by the end of the text.
            const bool selfClosing = at >= 2 && xml[at - 1] == '>' && xml[at - 2] == '/';
            if (!selfClosing && ++depth > maxDepth) return false;
        }
    }
    return true;
}

// Binary: the object table as a graph of references from the top object.
class BinaryShape {
public:
    explicit BinaryShape(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool isSafe() {
        constexpr std::size_t trailerSize = 32;
        // A trailer that cannot be read is refused here rather than left to libplist.
        if (bytes_.size() < 8 + trailerSize) return false;
        const std::size_t trailer = bytes_.size() - trailerSize;
        offsetSize_ = bytes_[trailer + 6];
        refSize_ = bytes_[trailer + 7];
        const std::uint64_t objects = number(trailer + 8, 8);
        const std::uint64_t top = number(trailer + 16, 8);
        tableOffset_ = number(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        // The offset table has to start after the 8-byte header and before the trailer; the
        // subtraction in the next check relies on this.
        if (objects == 0 || top >= objects || tableOffset_ < 8 || tableOffset_ >= trailer) return false;
        // Divides instead of multiplying so that a huge object count cannot overflow. A table of
        // 100 bytes with 2-byte offsets holds at most 50 objects.
        if (objects > (trailer - tableOffset_) / offsetSize_) return false;
        objectCount_ = static_cast<std::size_t>(objects);
        state_.assign(objectCount_, State::Unseen);
        expanded_.assign(objectCount_, 0);
        depth_.assign(objectCount_, 0);
        return walk(static_cast<std::size_t>(top));
    }

private:
    // Open marks an object on the path being walked, so meeting it again means a cycle. Done marks
    // one whose size and depth are final and can be reused.
    enum class State : std::uint8_t { Unseen, Open, Done };

    // Reads a big-endian number: the bytes 01 02 give 258. Reading stops at the end of the data,
    // so a number cut short uses only the bytes present.
    std::uint64_t number(std::size_t at, std::size_t size) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size && at + i < bytes_.size(); ++i) value = value << 8 | bytes_[at + i];
        return value;
    }

    // The references an object holds (a dictionary's keys and values), or none.
    std::vector<std::size_t> references(std::size_t object) const {
        const std::uint64_t offset = number(static_cast<std::size_t>(tableOffset_) + object * offsetSize_, offsetSize_);
        // Objects that cannot be read count as single values without references; this holds for
        // the other empty returns below too.
        if (offset >= bytes_.size()) return {};
        std::size_t at = static_cast<std::size_t>(offset);
        const std::uint8_t marker = bytes_[at++];
        const std::uint8_t kind = marker >> 4;
        // Arrays (0xA), sets (0xC) and dictionaries (0xD) hold references.
        if (kind != 0xA && kind != 0xC && kind != 0xD) return {};
        std::uint64_t count = marker & 0x0F;
        // A low nibble of 0xF means that the count follows as an integer object, whose own low
        // nibble gives its size as a power of two. The bytes AF 11 01 00 are an array whose count
        // takes 2 bytes and is 256.
        if (count == 0x0F) {
            if (at >= bytes_.size() || bytes_[at] >> 4 != 0x1) return {};
            const std::size_t size = std::size_t{1} << (bytes_[at] & 0x0F);
            if (size > 8) return {};
            count = number(at + 1, size);
            at += 1 + size;
        }
        // A dictionary of 3 entries holds 6 references. A count too large to double is set to the
        // maximum, which the next check refuses.
        if (kind == 0xD) count = count > UINT64_MAX / 2 ? UINT64_MAX : count * 2;
        // Comparing the count with the bytes left comes before the reserve, so a false count
        // cannot ask for more memory than the input justifies.
        if (at > bytes_.size() || count > (bytes_.size() - at) / refSize_) return {};
        std::vector<std::size_t> refs;
        refs.reserve(static_cast<std::size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t ref = number(at + static_cast<std::size_t>(i) * refSize_, refSize_);
            // Drops references outside the table, so that walk can index its per-object vectors
            // without checking.
            if (ref < objectCount_) refs.push_back(static_cast<std::size_t>(ref));
        }
        return refs;
    }

    // Depth-first without recursion; each object is measured once.
    bool walk(std::size_t top) {
        struct Frame {
            std::size_t object;
            std::vector<std::size_t> refs;
            std::size_t next = 0;
        };
        std::vector<Frame> stack;
        const auto open = [&](std::size_t object) {
            state_[object] = State::Open;
            stack.push_back({object, references(object)});
        };
        open(top);
        while (!stack.empty()) {
            if (stack.size() > maxDepth) return false;
            Frame& frame = stack.back();
            if (frame.next < frame.refs.size()) {
                const std::size_t child = frame.refs[frame.next++];
                if (state_[child] == State::Open) return false;  // a cycle
                // Opening a child may reallocate the stack and leave frame dangling, so the loop
                // starts over instead of using it again.
                if (state_[child] == State::Unseen) open(child);
                continue;
            }
            // All children are measured by now. An array that refers twice to an array of 3
            // numbers has 1 + 4 + 4 = 9 values and depth 3, though only 5 objects are stored.
            std::uint64_t values = 1;
            std::size_t depth = 1;
            for (const std::size_t child : frame.refs) {
                // Capping the sum one above the limit at each step keeps it from overflowing and
                // still shows that the limit was passed.
                values = std::min(values + expanded_[child], maxExpandedValues + 1);
                depth = std::max(depth, depth_[child] + 1);
            }
            // The stack size alone does not bound the depth, because measured children are not
            // opened again: 300 open levels above a finished child 300 deep make 600.
            if (values > maxExpandedValues || depth > maxDepth) return false;
            expanded_[frame.object] = values;
            depth_[frame.object] = depth;
            state_[frame.object] = State::Done;
            stack.pop_back();
        }
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::size_t objectCount_ = 0;
    std::vector<State> state_;
    std::vector<std::uint64_t> expanded_;
    std::vector<std::size_t> depth_;
};

}  // namespace

bool plistShapeIsSafe(std::span<const std::uint8_t> bytes) {
    if (text(bytes).starts_with("bplist00")) return BinaryShape(bytes).isSafe();
    return xmlShapeIsSafe(text(bytes));
}

}  // namespace platform
