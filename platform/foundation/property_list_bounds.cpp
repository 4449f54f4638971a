/*
 * Judges raw property list bytes before a parser builds anything from them. Input starting with
 * the binary magic goes to BinaryTable, which reads the trailer, then walks the object table from
 * the top object and limits nesting, the node count after shared objects are expanded, cycles and
 * dictionary keys. Other input gets a single scan over its tags that counts open arrays and
 * dictionaries. The helpers of BinaryTable rely on the trailer checks in check and on object
 * numbers below count_, so walk may run only after those checks.
 */
#include "foundation/property_list_bounds.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view binaryMagic = "bplist00";
constexpr std::size_t trailerBytes = 32;

// The bytes 01 02 give 258. Callers pass at most 8 bytes; with more, the leading ones would be
// shifted out.
std::uint64_t bigEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (std::uint8_t byte : bytes) value = value << 8 | byte;
    return value;
}

// The object table of a binary list, as far as nesting and references go.
class BinaryTable {
public:
    static bool check(std::span<const std::uint8_t> bytes) {
        // At least 40 bytes are needed, or taking the trailer below would reach before the start
        // of the data.
        if (bytes.size() < binaryMagic.size() + trailerBytes) return false;
        auto trailer = bytes.last(trailerBytes);
        BinaryTable table(bytes);
        table.offsetSize_ = trailer[6];
        table.refSize_ = trailer[7];
        std::uint64_t count = bigEndian(trailer.subspan(8, 8));
        std::uint64_t top = bigEndian(trailer.subspan(16, 8));
        table.tableOffset_ = bigEndian(trailer.subspan(24, 8));
        std::uint64_t end = bytes.size() - trailerBytes;
        // This keeps each number within 64 bits and rules out the zero sizes that later divisions
        // could not take.
        if (table.offsetSize_ < 1 || table.offsetSize_ > 8 || table.refSize_ < 1 || table.refSize_ > 8) return false;
        if (count == 0 || top >= count || table.tableOffset_ < binaryMagic.size() || table.tableOffset_ > end) {
            return false;
        }
        // Dividing avoids the overflow that count * offsetSize_ could cause. With 10 bytes between
        // table and trailer and 2-byte offsets, at most 5 objects pass. It also ties the vectors
        // sized in walk to the length of the input.
        if (count > (end - table.tableOffset_) / table.offsetSize_) return false;
        table.count_ = count;
        return table.walk(top);
    }

private:
    explicit BinaryTable(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // An object's type (the marker's high nibble), its count (the low nibble, or
    // the integer object that follows when that is 0xF) and where its body starts.
    struct Header {
        std::uint8_t type;
        std::uint64_t count;
        std::uint64_t body;
    };

    std::optional<Header> header(std::uint64_t object) const {
        std::uint64_t offset = bigEndian(bytes_.subspan(tableOffset_ + object * offsetSize_, offsetSize_));
        // Objects have to lie between the magic and the offset table, so an offset cannot point
        // into the table or the trailer.
        if (offset < binaryMagic.size() || offset >= tableOffset_) return std::nullopt;
        std::uint8_t marker = bytes_[offset];
        Header result{static_cast<std::uint8_t>(marker >> 4), marker & 0x0Fu, offset + 1};
        // A marker 0xAF followed by 0x10 0x14 is an array of 20 whose body starts three bytes
        // after the marker.
        if (result.count == 0x0F) {
            if (result.body >= tableOffset_) return std::nullopt;
            std::uint8_t intMarker = bytes_[result.body];
            if (intMarker >> 4 != 0x1 || (intMarker & 0x0F) > 3) return std::nullopt;
            std::uint64_t width = std::uint64_t{1} << (intMarker & 0x0F);
            // result.body is below tableOffset_ here, so the subtraction cannot wrap.
            if (tableOffset_ - result.body - 1 < width) return std::nullopt;
            result.count = bigEndian(bytes_.subspan(result.body + 1, width));
            result.body += 1 + width;
        }
        return result;
    }

    struct Container {
        bool isContainer;
        bool isDictionary;
        std::uint64_t refsOffset;
        std::uint64_t refs;
    };

    // Whether an object is an array, set or dictionary, and where its references lie.
    bool container(std::uint64_t object, Container& out) const {
        auto head = header(object);
        // False means a malformed object; a well-formed scalar returns true with isContainer
        // unset.
        if (!head) return false;
        out = {head->type == 0xA || head->type == 0xC || head->type == 0xD, head->type == 0xD, head->body, 0};
        if (!out.isContainer) return true;
        std::uint64_t perItem = out.isDictionary ? 2 : 1;
        // A dictionary stores one reference per key and one per value. With 40 bytes left and
        // 2-byte references, it can hold at most 10 pairs.
        if (head->count > (tableOffset_ - head->body) / refSize_ / perItem) return false;
        out.refs = head->count * perItem;
        return true;
    }

    // libplist asserts that a dictionary key holds no NUL character, so such a key
    // (ASCII or UTF-16) is refused here. Each key object is examined once.
    bool keyWithoutNul(std::uint64_t object) {
        if (keyChecked_[object]) return true;
        auto head = header(object);
        if (!head || (head->type != 0x5 && head->type != 0x6)) return false;  // keys are strings
        std::uint64_t unit = head->type == 0x5 ? 1 : 2;
        if (head->count > (tableOffset_ - head->body) / unit) return false;
        for (std::uint64_t i = 0; i < head->count; ++i) {
            if (bigEndian(bytes_.subspan(head->body + i * unit, unit)) == 0) return false;
        }
        // Only success is remembered, since a refused key ends the whole walk.
        keyChecked_[object] = true;
        return true;
    }

    std::uint64_t reference(const Container& container, std::uint64_t index) const {
        return bigEndian(bytes_.subspan(container.refsOffset + index * refSize_, refSize_));
    }

    // Depth-first over the containers with an explicit stack, remembering each
    // object's expanded size and its levels of containers, so shared objects are
    // walked once and still count at the depth they are reached again.
    bool walk(std::uint64_t top) {
        // Two reserved values mark an object not yet reached and one whose container is still
        // open; other entries hold a finished node count.
        constexpr std::uint64_t unseen = UINT64_MAX;
        constexpr std::uint64_t onPath = UINT64_MAX - 1;
        std::vector<std::uint64_t> expanded(count_, unseen);
        // Counts the containers on the deepest chain starting at the object: 0 for a scalar, 1 for
        // an array of scalars.
        std::vector<std::uint64_t> levels(count_, 0);
        keyChecked_.assign(count_, false);
        struct Frame {
            std::uint64_t object;
            Container refs;
            std::uint64_t next;
            std::uint64_t nodes;
            std::uint64_t levels;
        };
        std::vector<Frame> path;
        // Pushes a container; a scalar is one node and needs no frame.
        auto enter = [&](std::uint64_t object) {
            Frame frame{object, {}, 0, 1, 1};
            if (!container(object, frame.refs)) return false;
            if (!frame.refs.isContainer) {
                expanded[object] = 1;
                // Node counts stop growing at one past the limit, so repeated sharing cannot
                // overflow them and the excess still shows at the end.
                if (!path.empty()) path.back().nodes = std::min(path.back().nodes + 1, maxPropertyListNodes + 1);
                return true;
            }
            if (path.size() >= maxPropertyListDepth) return false;
            expanded[object] = onPath;
            path.push_back(frame);
            return true;
        };
        if (!enter(top)) return false;
        while (!path.empty()) {
            Frame& frame = path.back();
            if (frame.next == frame.refs.refs) {
                expanded[frame.object] = frame.nodes;
                levels[frame.object] = frame.levels;
                // Copied first, because pop_back destroys the frame that the reference names.
                Frame done = frame;
                path.pop_back();
                if (!path.empty()) {
                    path.back().nodes = std::min(path.back().nodes + done.nodes, maxPropertyListNodes + 1);
                    path.back().levels = std::max(path.back().levels, done.levels + 1);
                }
                continue;
            }
            // All key references come before the value references, so the first half are keys.
            bool isKey = frame.refs.isDictionary && frame.next < frame.refs.refs / 2;
            std::uint64_t child = reference(frame.refs, frame.next++);
            // The range test has to precede the lookup. Meeting a container that is still open
            // means it contains itself, which would never finish expanding.
            if (child >= count_ || expanded[child] == onPath) return false;
            if (isKey && !keyWithoutNul(child)) return false;
            if (expanded[child] == unseen) {
                // enter may grow path and invalidate frame, so next was advanced beforehand and
                // frame is not touched again in this round.
                if (!enter(child)) return false;
                continue;
            }
            // A finished object is not walked again, but its levels are added to the containers
            // open now, since it may be reached deeper than before.
            if (path.size() + levels[child] > maxPropertyListDepth) return false;
            // If array A holds array B twice and B holds two strings, B counts 3 nodes and A
            // counts 1 + 3 + 3 = 7.
            frame.nodes = std::min(frame.nodes + expanded[child], maxPropertyListNodes + 1);
            frame.levels = std::max(frame.levels, levels[child] + 1);
        }
        return expanded[top] <= maxPropertyListNodes;
    }

    std::span<const std::uint8_t> bytes_;
    std::uint64_t offsetSize_ = 0;
    std::uint64_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::vector<bool> keyChecked_;
};

// Nesting of <array> and <dict> elements in an XML list; comments, CDATA
// sections, processing instructions and the document type are skipped whole, so
// tags inside them do not count.
bool xmlWithinDepth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t at = 0;
    // Moves at beyond the next END; a construct that is never closed makes the scan refuse the
    // text.
    auto skipPast = [&](std::string_view end) {
        auto found = text.find(end, at);
        if (found == std::string_view::npos) return false;
        at = found + end.size();
        return true;
    };
    while ((at = text.find('<', at)) != std::string_view::npos) {
        std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            if (!skipPast("-->")) return false;
        } else if (rest.starts_with("<![CDATA[")) {
            if (!skipPast("]]>")) return false;
        } else if (rest.starts_with("<?")) {
            if (!skipPast("?>")) return false;
        } else if (rest.starts_with("<!")) {
            // A '[' before the first '>' opens an internal subset. It is skipped first, as a '>'
            // within its declarations would otherwise be taken for the end.
            auto close = rest.find_first_of("[>");
            if (close != std::string_view::npos && rest[close] == '[') {
                at += close;
                if (!skipPast("]")) return false;
            }
            if (!skipPast(">")) return false;
        } else {
            bool closing = rest.starts_with("</");
            std::size_t nameStart = closing ? 2 : 1;
            auto nameEnd = rest.find_first_of(" \t\r\n/>", nameStart);
            if (nameEnd == std::string_view::npos) return false;
            std::string_view name = rest.substr(nameStart, nameEnd - nameStart);
            auto tagEnd = rest.find('>', nameEnd);
            if (tagEnd == std::string_view::npos) return false;
            // For <array/> the name ends at 6 and the tag at 7, so the character before '>' is the
            // slash; such an element opens no level.
            bool selfClosing = rest[tagEnd - 1] == '/';
            if (name == "array" || name == "dict") {
                if (closing) {
                    // A closing tag without an opening one is ignored, so depth cannot wrap below
                    // zero.
                    if (depth > 0) --depth;
                } else if (!selfClosing && ++depth > maxPropertyListDepth) {
                    return false;
                }
            }
            at += tagEnd + 1;
        }
    }
    // Tags left open still pass, since only the nesting reached is judged here.
    return true;
}

}  // namespace

bool withinPropertyListBounds(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with(binaryMagic)) return BinaryTable::check(bytes);
    return xmlWithinDepth(text);
}

}  // namespace platform
