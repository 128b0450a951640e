// PNG files written: an image's pixels encoded through stb's one-header
// writer, the same bytes on every platform.
#include <cstddef>
#include <new>
#include <string>

#include "world/textures/textures.h"

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

std::string png_of(const texture_image &image)
{
    // An image of no pixels is never made nor taken: nothing to encode.
    if (image.width < 1 || image.height < 1 || image.channels < 1 || image.channels > 4 ||
        image.width > LARGEST_TEXTURE || image.pixels.empty())
        throw std::bad_alloc();
    const int stride = image.width * image.channels;
    if (stride < 1)
        throw std::bad_alloc();
    int length = 0;
    unsigned char *bytes = stbi_write_png_to_mem(image.pixels.data(), stride, image.width, image.height,
                                                 image.channels, &length);
    if (bytes == nullptr)
        throw std::bad_alloc();
    std::string png(reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(length));
    STBIW_FREE(bytes);
    return png;
}
