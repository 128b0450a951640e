// make-textures: a tool of the build, not installed. Makes the program's
// own images and writes their PNG bytes as a C++ source that maze-world
// carries, so that a run need not make them again.
//
// usage: make-textures OUTPUT.cpp
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "world/textures/textures.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        (void)std::fprintf(stderr, "usage: make-textures OUTPUT.cpp\n");
        return 2;
    }
    texture_set set = made_textures();
    std::string text = "// Made by make-textures at build time: the program's own images. Do not edit.\n"
                       "#include <cstddef>\n"
                       "extern const unsigned char MADE_TEXTURE_BYTES[] = {";
    std::string lengths;
    std::size_t n = 0;
    for (const std::string &png : set.png) {
        for (unsigned char byte : png) {
            text += (n++ % 24 == 0 ? "\n" : "") + std::to_string(byte) + ",";
        }
        lengths += std::to_string(png.size()) + ", ";
    }
    text += "};\nextern const std::size_t MADE_TEXTURE_LENGTHS[] = {" + lengths + "};\n";
    errno = 0;
    std::FILE *out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        (void)std::fprintf(stderr, "make-textures: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) {
        (void)std::fprintf(stderr, "make-textures: %s: %s\n", argv[1], std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return 0;
}
