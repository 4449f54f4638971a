// The loader over arbitrary bytes, then the rest of the checker's road on what loads. Each input
// is loaded as it stands and once more with every CRC-32 that the header can locate recomputed,
// so that mutations reach the checks behind the checksums. A loaded list must pass its second
// validation, fail its picture check only with "picture data", write back the input byte for
// byte, and have the digest of its bytes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "dl/container.h"
#include "dl/digest.h"
#include "dl/display_list.h"
#include "dl/records.h"
#include "sys/crc32.h"
#include "sys/siphash.h"

namespace {

using namespace tessolk;
using dl::SectionId;

// Decoding allocates what a matching image record and frame claim, up to 1 GiB per image by
// design; larger pictures than this only slow the search down.
constexpr std::uint64_t MAX_DECODED_PICTURE = 64u << 20;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "load: %s\n", what);
    std::abort();
}

// The bytes [offset, offset + len) of `bytes`, when they lie inside it.
std::optional<std::span<std::byte>> inside(std::span<std::byte> bytes, std::uint64_t offset, std::uint64_t len) {
    if (offset > bytes.size() || len > bytes.size() - offset) return std::nullopt;
    return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(len));
}

std::optional<std::span<std::byte>> section_bytes(std::span<std::byte> file, const dl::FileHeader& header,
                                                  SectionId id) {
    const dl::SectionRec& entry = header.sections[dl::section_index(id)];
    const dl::SectionDef& def = dl::section_def(id);
    if (entry.count > def.max_count) return std::nullopt;
    return inside(file, entry.offset, entry.count * def.width);
}

// Recomputes the image records' CRCs, then every section's, then the header's, wherever the
// header's entries point inside the file. Returns false when there is no header to repair.
bool repair_checksums(std::vector<std::byte>& file) {
    if (file.size() < dl::HEADER_LEN) return false;
    dl::FileHeader header;
    std::memcpy(&header, file.data(), sizeof header);

    const auto image_px = section_bytes(file, header, SectionId::ImagePx);
    const auto recs = section_bytes(file, header, SectionId::ImageRecs);
    if (image_px && recs) {
        for (std::size_t at = 0; at + sizeof(dl::ImageRec) <= recs->size(); at += sizeof(dl::ImageRec)) {
            dl::ImageRec rec;
            std::memcpy(&rec, recs->data() + at, sizeof rec);
            const auto stored = inside(*image_px, rec.offset, rec.len);
            if (!stored) continue;
            rec.crc = sys::Crc32::of(*stored);
            std::memcpy(recs->data() + at, &rec, sizeof rec);
        }
    }
    for (std::size_t j = 0; j < dl::SECTION_COUNT; ++j) {
        if (const auto bytes = section_bytes(file, header, static_cast<SectionId>(j + 1)))
            header.sections[j].crc = sys::Crc32::of(*bytes);
    }
    std::memcpy(file.data(), &header, sizeof header);
    header.crc = dl::header_crc(file);
    std::memcpy(file.data(), &header, sizeof header);
    return true;
}

bool pictures_small(const dl::DisplayList& list) {
    for (const auto& image : list.images)
        if (std::uint64_t{image.width} * image.height * 4 > MAX_DECODED_PICTURE) return false;
    return true;
}

std::uint64_t digest_of_file(std::span<const std::byte> file) {
    sys::SipHash13 hasher;
    const std::uint64_t len = file.size();
    std::array<std::byte, 8> len_bytes;
    std::memcpy(len_bytes.data(), &len, sizeof len);
    hasher.update(len_bytes);
    hasher.update(file);
    return hasher.finish();
}

void check_road(std::span<const std::byte> file) {
    auto list = dl::DisplayList::load(file);
    if (!list) {
        if (list.error().code().empty()) fail("error without a code");
        return;
    }
    if (!list->validate()) fail("a loaded list fails its second validation");
    if (pictures_small(*list)) {
        if (auto pictures = list->check_pictures();
            !pictures && pictures.error() != dl::DlError::value("picture data"))
            fail("picture check fails with another error than picture data");
    }
    const auto written = list->to_bytes();
    if (!written) fail("a loaded list does not write");
    if (!std::ranges::equal(*written, file)) fail("writing does not give the file back");
    if (dl::digest(*list) != digest_of_file(file)) fail("digest differs from the file's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = std::as_bytes(std::span(data, size));
    check_road(file);
    std::vector<std::byte> repaired(file.begin(), file.end());
    if (repair_checksums(repaired) && !std::ranges::equal(repaired, file)) check_road(repaired);
    return 0;
}
