/*
 * Encodes a bitmap as PNG in memory and can write the result to a file. writePng encodes before it
 * opens the path, so a picture that cannot be encoded leaves an existing file untouched.
 */
#include "graphics/png_writer.h"

#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform {
namespace {

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
struct BufferDeleter {
    void operator()(void* buffer) const { std::free(buffer); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> encodePng(const Bitmap& bitmap) {
    if (bitmap.width() == 0 || bitmap.height() == 0) return std::unexpected(std::string("picture has no pixels"));
    std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) return std::unexpected(std::string("out of memory"));
    spng_ctx* ctx = context.get();
    spng_ihdr header{};
    header.width = bitmap.width();
    header.height = bitmap.height();
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // Makes libspng collect the output in a buffer of its own, fetched below. Each later step runs
    // only while the error is 0, so the first failure is the one reported.
    int error = spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    if (error == 0) error = spng_set_ihdr(ctx, &header);
    if (error == 0) {
        auto pixels = bitmap.pixels();
        // SPNG_FMT_PNG says the pixels are already laid out as the header describes, so the two
        // must agree.
        error = spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    }
    if (error != 0) return std::unexpected(std::string(spng_strerror(error)));
    std::size_t length = 0;
    // The buffer now belongs to this function and not to the encoder context, so it has its own
    // deleter.
    std::unique_ptr<void, BufferDeleter> buffer(spng_get_png_buffer(ctx, &length, &error));
    if (!buffer) return std::unexpected(std::string(spng_strerror(error)));
    auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
    return std::vector<std::uint8_t>(bytes, bytes + length);
}

std::expected<void, std::string> writePng(const Bitmap& bitmap, std::string_view path) {
    auto png = encodePng(bitmap);
    if (!png) return std::unexpected(png.error());
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(std::string(path).c_str(), "wb"));
    if (!file) return std::unexpected("cannot open " + std::string(path) + " for writing");
    bool written = std::fwrite(png->data(), 1, png->size(), file.get()) == png->size();
    // release keeps the deleter from closing the file a second time. The close comes first in the
    // test so that it runs even after a short write, and buffered bytes can still fail to be
    // written there.
    if (std::fclose(file.release()) != 0 || !written) return std::unexpected("cannot write " + std::string(path));
    return {};
}

}  // namespace platform
