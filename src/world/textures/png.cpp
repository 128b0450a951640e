// The user's PNG files, read through libspng, a decoder made for
// untrusted input, checked whole and encoded again (png_write.cpp).
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <spng.h>

#include "world/textures/textures.h"

namespace {

// The most bytes a user's image file may have: a 4096-pixel square of
// RGBA stored without compression, and room for its chunks.
constexpr long LARGEST_FILE = 4L * LARGEST_TEXTURE * LARGEST_TEXTURE + (1L << 20);

// The whole of the file at `path` into `bytes`; 0 or errno.
int read_whole(const std::string &path, std::string &bytes)
{
    errno = 0;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return errno != 0 ? errno : EIO;
    constexpr std::size_t CHUNK = 65536;
    int error = 0;
    try {
        for (;;) {
            std::size_t had = bytes.size();
            bytes.resize(had + CHUNK);
            std::size_t n = std::fread(&bytes[had], 1, CHUNK, f);
            bytes.resize(had + n);
            if (bytes.size() > static_cast<std::size_t>(LARGEST_FILE)) {
                error = EFBIG;
                break;
            }
            if (n < CHUNK) {
                if (std::ferror(f) != 0)
                    error = errno != 0 ? errno : EIO;
                break;
            }
        }
    } catch (const std::bad_alloc &) {
        error = ENOMEM;
    }
    if (std::fclose(f) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    return error;
}

// What is wrong with an image the decoder refused, in the user's words.
std::string refusal(int error)
{
    switch (error) {
    case SPNG_EMEM:
        return std::strerror(ENOMEM);
    case SPNG_EPLTE_IDX:
        return "a palette image whose pixels use colours past the end of its palette";
    case SPNG_ECHUNK_LIMITS:
        return "a PNG image with more ancillary data than an image of 4096 x 4096 pixels needs";
    default:
        return std::string("a PNG image that cannot be read whole: cut short or damaged (") +
               spng_strerror(error) + ")";
    }
}

// A palette image's pixels, decoded as the indices they hold (`packed`,
// rows of `depth` bits a pixel), into RGB or RGBA through its palette.
// The decoder lays a short palette out to 256 colours of its own, so an
// index past the palette's end would take a colour the file never gave:
// such an image is refused. "" or what is wrong.
std::string expand_palette(spng_ctx *ctx, const spng_ihdr &ihdr, const std::vector<unsigned char> &packed,
                           texture_image &image)
{
    spng_plte plte{};
    if (spng_get_plte(ctx, &plte) != 0)
        return refusal(SPNG_ENOPLTE);
    spng_trns trns{};
    bool alpha = spng_get_trns(ctx, &trns) == 0;
    unsigned depth = ihdr.bit_depth;
    std::size_t stride = (static_cast<std::size_t>(ihdr.width) * depth + 7) / 8;
    image.channels = alpha ? 4 : 3;
    image.pixels.resize(static_cast<std::size_t>(ihdr.width) * ihdr.height * image.channels);
    unsigned char *out = image.pixels.data();
    for (std::uint32_t y = 0; y < ihdr.height; ++y) {
        const unsigned char *row = packed.data() + y * stride;
        for (std::uint32_t x = 0; x < ihdr.width; ++x) {
            std::size_t bit = static_cast<std::size_t>(x) * depth;
            unsigned index = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
            if (index >= plte.n_entries)
                return refusal(SPNG_EPLTE_IDX);
            const spng_plte_entry &colour = plte.entries[index];
            *out++ = colour.red;
            *out++ = colour.green;
            *out++ = colour.blue;
            if (alpha)
                *out++ = index < trns.n_type3_entries ? trns.type3_alpha[index] : 255;
        }
    }
    return "";
}

// The file's `bytes` decoded into `image`: "" or what is wrong.
std::string decode(const std::string &bytes, texture_image &image)
{
    spng_ctx *ctx = spng_ctx_new(0);
    if (ctx == nullptr)
        return std::strerror(ENOMEM);
    // Ancillary chunks are not kept, and none may be larger than the
    // largest image file taken.
    int error = spng_set_chunk_limits(ctx, static_cast<std::size_t>(LARGEST_FILE),
                                      static_cast<std::size_t>(LARGEST_FILE));
    if (error == 0)
        error = spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (error == 0 && (error = spng_get_ihdr(ctx, &ihdr)) != 0) {
        spng_ctx_free(ctx);
        return error == SPNG_EMEM ? refusal(error) : "not a PNG image that can be read";
    }
    std::string problem;
    if (error == 0 && (ihdr.width > LARGEST_TEXTURE || ihdr.height > LARGEST_TEXTURE)) {
        problem = "an image of " + std::to_string(ihdr.width) + " x " + std::to_string(ihdr.height) +
                  " pixels, larger than the " + std::to_string(LARGEST_TEXTURE) + " a side taken";
    } else if (error == 0) {
        // Grey becomes RGB; transparency, of a channel or a tRNS chunk, is
        // kept. A palette image's indices are decoded as they are, and
        // checked against its palette.
        bool indexed = ihdr.color_type == SPNG_COLOR_TYPE_INDEXED;
        spng_trns trns{};
        bool alpha = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA || spng_get_trns(ctx, &trns) == 0;
        int format = indexed ? SPNG_FMT_PNG : alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
        image.width = static_cast<int>(ihdr.width);
        image.height = static_cast<int>(ihdr.height);
        image.channels = alpha ? 4 : 3;
        std::size_t size = 0;
        error = spng_decoded_image_size(ctx, format, &size);
        try {
            std::vector<unsigned char> indices;
            if (error == 0) {
                std::vector<unsigned char> &into = indexed ? indices : image.pixels;
                into.resize(size);
                error = spng_decode_image(ctx, into.data(), size, format, indexed ? 0 : SPNG_DECODE_TRNS);
            }
            // The chunks after the pixels are checked too, to the file's end.
            if (error == 0)
                error = spng_decode_chunks(ctx);
            if (error == 0 && indexed)
                problem = expand_palette(ctx, ihdr, indices, image);
        } catch (const std::bad_alloc &) {
            error = SPNG_EMEM;
        }
    }
    if (error != 0 && problem.empty())
        problem = refusal(error);
    spng_ctx_free(ctx);
    return problem;
}

}  // namespace

bool load_textures(const char *dir, texture_set &set, std::string &failed, std::string &problem)
{
    std::string folder = dir;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    for (int i = 0; i < TEXTURE_COUNT; ++i) {
        failed = folder + std::to_string(TEXTURE_NUMBERS[i]) + ".png";
        std::string bytes;
        if (int error = read_whole(failed, bytes)) {
            problem = error == EFBIG ? "larger than an image of 4096 x 4096 pixels could be"
                                     : std::strerror(error);
            return false;
        }
        texture_image image{0, 0, 0, {}};
        problem = decode(bytes, image);
        if (problem.empty() && (image.width < 1 || image.height < 1 || image.pixels.empty()))
            problem = "not a PNG image that can be read";  // the decoder takes no such image
        if (!problem.empty())
            return false;
        bytes.clear();
        bytes.shrink_to_fit();
        try {
            set.png[i] = png_of(image);
        } catch (const std::bad_alloc &) {
            problem = std::strerror(ENOMEM);
            return false;
        }
    }
    failed.clear();
    return true;
}
