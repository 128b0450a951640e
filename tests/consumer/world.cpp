// A caller's C++ program: the world file of a maze of a size and seed on
// standard output, made through the C++ header, and checked again.
//
// usage: world_cpp COLUMNS ROWS SEED >FILE
#include <cstdio>
#include <cstdlib>

#include <maze/maze.hpp>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: world_cpp COLUMNS ROWS SEED\n");
        return 2;
    }
    auto o = maze::options(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)),
                           static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                           static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
    auto written = maze::write(o);
    if (!written) {
        std::fprintf(stderr, "world_cpp: %s\n", written.message());
        return 1;
    }
    auto report = maze::check(written.value.world);
    if (!report || !report.value.valid || !report.value.perfect) {
        std::fprintf(stderr, "world_cpp: the maze written is not a valid perfect maze\n");
        return 1;
    }
    std::fwrite(written.value.world.data(), 1, written.value.world.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
