// PNG files, read and written through the stb libraries: the program's
// images encoded, and the user's images read, checked and encoded again.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "world/textures/textures.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

// The pixels must be packed, width times channels bytes a row with no padding: a 64-pixel RGB
// image has rows of 192 bytes. Throws std::bad_alloc when the encoder returns nothing.
std::string png_of(const texture_image &image)
{
    int length = 0;
    unsigned char *bytes = stbi_write_png_to_mem(image.pixels.data(), image.width * image.channels,
                                                 image.width, image.height, image.channels, &length);
    if (bytes == nullptr)
        throw std::bad_alloc();
    std::string png(reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(length));
    // The encoder's buffer is the caller's to free, by the library's own macro, once the string
    // holds its copy.
    STBIW_FREE(bytes);
    return png;
}

namespace {

// The most bytes a user's image file may have: a 4096-pixel square of
// RGBA stored without compression, and room for its chunks.
constexpr long LARGEST_FILE = 4L * LARGEST_TEXTURE * LARGEST_TEXTURE + (1L << 20);

// The whole of the file at `path` into `bytes`; 0 or errno.
int read_whole(const std::string &path, std::string &bytes)
{
    // Cleared so that a failure which sets no errno is reported as EIO, not as some earlier call's
    // error.
    errno = 0;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return errno != 0 ? errno : EIO;
    char chunk[65536];
    int error = 0;
    for (;;) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        bytes.append(chunk, n);
        // Checked after each chunk, so an endless or huge file is given up at most 65536 bytes
        // past the limit. The limit, 68157440 bytes, also keeps the size within the int that the
        // decoder takes.
        if (bytes.size() > static_cast<std::size_t>(LARGEST_FILE)) {
            error = EFBIG;
            break;
        }
        // A short read is the end or an error, and ferror tells which. A file of exactly 65536
        // bytes takes a second read, of none.
        if (n < sizeof chunk) {
            if (std::ferror(f) != 0)
                error = errno != 0 ? errno : EIO;
            break;
        }
    }
    if (std::fclose(f) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    return error;
}

}  // namespace

// Stops at the first bad image; entries of `set` before it have already been replaced.
bool load_textures(const char *dir, texture_set &set, std::string &failed, std::string &problem)
{
    std::string folder = dir;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    for (int i = 0; i < TEXTURE_COUNT; ++i) {
        // Set before anything can fail, so each early return leaves the path at fault here.
        failed = folder + std::to_string(TEXTURE_NUMBERS[i]) + ".png";
        std::string bytes;
        if (int error = read_whole(failed, bytes)) {
            problem = error == EFBIG ? "larger than an image of 4096 x 4096 pixels could be"
                                     : std::strerror(error);
            return false;
        }
        auto *data = reinterpret_cast<const stbi_uc *>(bytes.data());
        auto size = static_cast<int>(bytes.size());
        int width = 0, height = 0, channels = 0;
        // Only the header is read here, so an image with too long a side is refused before its
        // pixels are decoded.
        if (stbi_info_from_memory(data, size, &width, &height, &channels) == 0) {
            problem = "not a PNG image that can be read";
            return false;
        }
        if (width > LARGEST_TEXTURE || height > LARGEST_TEXTURE) {
            problem = "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, larger than the " + std::to_string(LARGEST_TEXTURE) + " a side taken";
            return false;
        }
        // Grey becomes RGB; transparency is kept.
        int wanted = channels == 2 || channels == 4 ? 4 : 3;
        // `channels` still receives the file's own count, while the pixels come with `wanted`
        // channels, so the image below is built from `wanted`.
        stbi_uc *pixels = stbi_load_from_memory(data, size, &width, &height, &channels, wanted);
        if (pixels == nullptr) {
            problem = "a PNG image that cannot be read whole: cut short or damaged";
            return false;
        }
        texture_image image{width, height, wanted, {}};
        image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * wanted);
        stbi_image_free(pixels);
        set.png[i] = png_of(image);
    }
    failed.clear();
    return true;
}
