// make_speed: times the library's whole-maze call against its floor, for
// bench/library/run. The floor makes no maze: it makes the very number
// of draws from the random source that the maze of that size and seed
// takes, and writes them into the same buffer of cells, so it is what
// the maze would cost if deciding its walls cost nothing.
//
// usage: make_speed make|floor N [SEED]   the milliseconds of one call
//                                         making an N x N maze in memory
//        make_speed stream COLUMNS ROWS   streams that maze a row at a
//                                         time and forgets each row
// Prints the milliseconds, and the draws for `floor`, on standard output.
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "maze/maze.h"
#include "maze/random.h"
#include "maze/rows.h"

namespace {

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start)
{
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// The draws the maze of `n` x `n` and `seed` takes: its random source's
// steps from the seed to where the maze leaves it.
std::uint64_t draws_of(std::uint32_t n, std::uint32_t seed)
{
    std::vector<std::int32_t> next(n + 1), prev(n + 1);
    std::vector<row_cell> cells(n);
    std::vector<std::int8_t> top(n), bottom(n);
    maze_rows m{};
    m.next = next.data();
    m.prev = prev.data();
    m.cells = cells.data();
    m.top = top.data();
    m.bottom = bottom.data();
    rows_start(m, n, n, seed);
    while (!rows_next(m, false)) {
    }
    random_source r;
    random_seed(r, seed);
    std::uint64_t draws = 0;
    for (; r.state != m.random.state; ++draws)
        (void)random_draw(r);
    return draws;
}

int fail(const char *what)
{
    std::fprintf(stderr, "make_speed: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return fail("usage: make_speed make|floor N [SEED] | stream COLUMNS ROWS");
    const char *mode = argv[1];
    auto n = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    if (std::strcmp(mode, "stream") == 0) {
        if (argc < 4)
            return fail("stream needs COLUMNS and ROWS");
        maze_options o;
        maze_options_default(&o);
        o.columns = n;
        o.rows = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
        maze_generator *g = nullptr;
        if (maze_generator_new(&o, &g) != MAZE_OK)
            return fail("no generator of that size");
        clock_type::time_point start = clock_type::now();
        maze_row row{};
        std::uint64_t walls = 0;
        while (maze_generator_next_row(g, &row) == MAZE_OK)
            walls += row.cells[row.columns / 2].below >= 0 ? 1 : 0;
        double ms = ms_since(start);
        maze_generator_free(g);
        std::printf("%.3f %" PRIu64 "\n", ms, walls);
        return 0;
    }
    std::uint32_t seed = argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1;
    if (n < 1 || n > 20000)
        return fail("N is 1 to 20000");
    // The caller's buffer, touched before the clock starts, as a game's
    // level buffer made once would be.
    std::vector<maze_cell> cells(std::size_t{n} * n);
    std::vector<std::int8_t> far(n), top(n);
    if (std::strcmp(mode, "make") == 0) {
        maze_options o;
        maze_options_default(&o);
        o.columns = o.rows = n;
        o.seed = seed;
        clock_type::time_point start = clock_type::now();
        maze_status s = maze_make(&o, cells.data(), cells.size(), far.data(), far.size(), top.data(), top.size());
        double ms = ms_since(start);
        if (s != MAZE_OK)
            return fail(maze_status_message(s));
        std::printf("%.3f %d\n", ms, cells[cells.size() / 2].below);
        return 0;
    }
    if (std::strcmp(mode, "floor") == 0) {
        std::uint64_t draws = draws_of(n, seed);
        clock_type::time_point start = clock_type::now();
        random_source r;
        random_seed(r, seed);
        maze_cell *cell = cells.data(), *end = cell + cells.size();
        for (std::uint64_t i = 0; i < draws; i += 2) {
            cell->side = static_cast<std::int8_t>(random_draw(r));
            cell->below = static_cast<std::int8_t>(random_draw(r));
            if (++cell == end)
                cell = cells.data();
        }
        double ms = ms_since(start);
        std::printf("%.3f %" PRIu64 " %d\n", ms, draws, cells[cells.size() / 2].below);
        return 0;
    }
    return fail("the mode is make, floor or stream");
}
