#include "foundation/property_list_bounds.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view binaryMagic = "bplist00";
constexpr std::size_t trailerBytes = 32;

std::uint64_t bigEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (std::uint8_t byte : bytes) value = value << 8 | byte;
    return value;
}

// The object table of a binary list, as far as nesting and references go.
class BinaryTable {
public:
    static bool check(std::span<const std::uint8_t> bytes) {
        if (bytes.size() < binaryMagic.size() + trailerBytes) return false;
        auto trailer = bytes.last(trailerBytes);
        BinaryTable table(bytes);
        table.offsetSize_ = trailer[6];
        table.refSize_ = trailer[7];
        std::uint64_t count = bigEndian(trailer.subspan(8, 8));
        std::uint64_t top = bigEndian(trailer.subspan(16, 8));
        table.tableOffset_ = bigEndian(trailer.subspan(24, 8));
        std::uint64_t end = bytes.size() - trailerBytes;
        if (table.offsetSize_ < 1 || table.offsetSize_ > 8 || table.refSize_ < 1 || table.refSize_ > 8) return false;
        if (count == 0 || top >= count || table.tableOffset_ < binaryMagic.size() || table.tableOffset_ > end) {
            return false;
        }
        if (count > (end - table.tableOffset_) / table.offsetSize_) return false;
        table.count_ = count;
        return table.walk(top);
    }

private:
    explicit BinaryTable(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    struct Container {
        bool isContainer;
        std::uint64_t refsOffset;
        std::uint64_t refs;
    };

    // Whether an object is an array, set or dictionary, and where its references lie.
    bool container(std::uint64_t object, Container& out) const {
        std::uint64_t offset = bigEndian(bytes_.subspan(tableOffset_ + object * offsetSize_, offsetSize_));
        if (offset < binaryMagic.size() || offset >= tableOffset_) return false;
        std::uint8_t marker = bytes_[offset];
        std::uint8_t type = marker >> 4;
        out = {type == 0xA || type == 0xC || type == 0xD, offset + 1, 0};
        if (!out.isContainer) return true;
        std::uint64_t items = marker & 0x0F;
        if (items == 0x0F) {
            // The count follows as an integer object of 1, 2, 4 or 8 bytes.
            if (out.refsOffset >= tableOffset_) return false;
            std::uint8_t intMarker = bytes_[out.refsOffset];
            if (intMarker >> 4 != 0x1 || (intMarker & 0x0F) > 3) return false;
            std::uint64_t width = std::uint64_t{1} << (intMarker & 0x0F);
            if (tableOffset_ - out.refsOffset - 1 < width) return false;
            items = bigEndian(bytes_.subspan(out.refsOffset + 1, width));
            out.refsOffset += 1 + width;
        }
        std::uint64_t perItem = type == 0xD ? 2 : 1;
        if (items > (tableOffset_ - out.refsOffset) / refSize_ / perItem) return false;
        out.refs = items * perItem;
        return true;
    }

    std::uint64_t reference(const Container& container, std::uint64_t index) const {
        return bigEndian(bytes_.subspan(container.refsOffset + index * refSize_, refSize_));
    }

    // Depth-first over the containers with an explicit stack, remembering each
    // object's expanded size, so shared objects are walked once.
    bool walk(std::uint64_t top) {
        constexpr std::uint64_t unseen = UINT64_MAX;
        constexpr std::uint64_t onPath = UINT64_MAX - 1;
        std::vector<std::uint64_t> expanded(count_, unseen);
        struct Frame {
            std::uint64_t object;
            Container refs;
            std::uint64_t next;
            std::uint64_t nodes;
        };
        std::vector<Frame> path;
        // Pushes a container; a scalar is one node and needs no frame.
        auto enter = [&](std::uint64_t object) {
            Frame frame{object, {}, 0, 1};
            if (!container(object, frame.refs)) return false;
            if (!frame.refs.isContainer) {
                expanded[object] = 1;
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
                std::uint64_t nodes = frame.nodes;
                path.pop_back();
                if (!path.empty()) path.back().nodes = std::min(path.back().nodes + nodes, maxPropertyListNodes + 1);
                continue;
            }
            std::uint64_t child = reference(frame.refs, frame.next++);
            if (child >= count_ || expanded[child] == onPath) return false;
            if (expanded[child] == unseen) {
                if (!enter(child)) return false;
                continue;
            }
            frame.nodes = std::min(frame.nodes + expanded[child], maxPropertyListNodes + 1);
        }
        return expanded[top] <= maxPropertyListNodes;
    }

    std::span<const std::uint8_t> bytes_;
    std::uint64_t offsetSize_ = 0;
    std::uint64_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t tableOffset_ = 0;
};

// Nesting of <array> and <dict> elements in an XML list; comments, CDATA
// sections, processing instructions and the document type are skipped whole, so
// tags inside them do not count.
bool xmlWithinDepth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t at = 0;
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
            bool selfClosing = rest[tagEnd - 1] == '/';
            if (name == "array" || name == "dict") {
                if (closing) {
                    if (depth > 0) --depth;
                } else if (!selfClosing && ++depth > maxPropertyListDepth) {
                    return false;
                }
            }
            at += tagEnd + 1;
        }
    }
    return true;
}

}  // namespace

bool withinPropertyListBounds(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with(binaryMagic)) return BinaryTable::check(bytes);
    return xmlWithinDepth(text);
}

}  // namespace platform
