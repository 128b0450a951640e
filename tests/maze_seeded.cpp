// Test tool: runs the generator with a given seed and writes the world
// file and the picture to the given paths (both in binary mode, so the
// picture keeps bare line feeds, where Windows text streams would make
// them CR LF). The end-to-end tests compare the
// program's output with this for the second the program ran in.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "maze/generator.h"

#ifdef _WIN32
#define fileno _fileno
#endif

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: maze_seeded SEED WORLD_FILE PICTURE_FILE\n");
        return 2;
    }
    auto seed = static_cast<std::uint32_t>(std::strtoull(argv[1], nullptr, 10));
    std::FILE *world = std::fopen(argv[2], "wb");
    std::FILE *picture = std::fopen(argv[3], "wb");
    if (world == nullptr || picture == nullptr) {
        std::perror("maze_seeded");
        return 1;
    }
    auto run = std::make_unique<maze_run>();
    maze_start(*run, fileno(world), fileno(picture));
    bool done = generate_maze(*run, seed) && output_flush(run->picture);
    if (std::fclose(world) != 0 || std::fclose(picture) != 0 || !done) {
        std::fprintf(stderr, "maze_seeded: write error\n");
        return 1;
    }
    return 0;
}
