// A caller's C++ program: the world file of a maze of a size and seed on
// standard output, made through the C++ header, and checked again.
//
// usage: world_cpp COLUMNS ROWS SEED [LOOPS [BIAS]] >FILE
#include <cstdio>
#include <cstdlib>

#include <maze/maze.hpp>

int main(int argc, char **argv)
{
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr, "usage: world_cpp COLUMNS ROWS SEED [LOOPS [BIAS]]\n");
        return 2;
    }
    auto o = maze::options(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)),
                           static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                           static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
    if (argc > 4)
        o = maze::with_loops(o, std::strtod(argv[4], nullptr));
    if (argc > 5)
        o = maze::with_bias(o, std::strtod(argv[5], nullptr));
    auto written = maze::write(o);
    if (!written) {
        std::fprintf(stderr, "world_cpp: %s\n", written.message());
        return 1;
    }
    auto report = maze::check(written.value.world);
    bool perfect = report && report.value.perfect && report.value.loops == 0;
    if (!report || !report.value.valid || perfect != (o.loops == 0)) {
        std::fprintf(stderr, "world_cpp: the maze written is not valid, or not perfect as asked\n");
        return 1;
    }
    std::fwrite(written.value.world.data(), 1, written.value.world.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
