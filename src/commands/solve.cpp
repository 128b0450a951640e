// maze-world solve FILE: the way out of a maze, the shortest, a cell a line, or
// the maze's picture with the way marked.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "commands/command.h"
#include "commands/common.h"
#include "maze/maze.h"
#include "world/walk/report.h"

namespace {

// Must keep the order of OPTIONS, whose positions index `given` and `values`.
enum { FROM, TO, PICTURE };
const option_decl OPTIONS[] = {
    {"--from", true, "--from needs a cell, C,R"},
    {"--to", true, "--to needs a cell, C,R"},
    {"--picture", false, nullptr},
};

// A cell as C,R, two whole numbers as every number is read; false when
// the text is none. `column` and `row` as given.
bool parse_cell(const char *text, std::int64_t &column, std::int64_t &row)
{
    const char *p = text;
    std::uint64_t c = 0, r = 0;
    if (!parse_whole(p, INT64_MAX, c) || *p++ != ',' || !parse_whole(p, INT64_MAX, r) || *p != '\0')
        return false;
    column = static_cast<std::int64_t>(c);
    row = static_cast<std::int64_t>(r);
    return true;
}

// A cell given as C,R, checked against the maze of `columns` by `rows`;
// false with the problem said (exit 2).
bool maze_cell(std::int64_t columns, std::int64_t rows, const char *text, maze_place &cell)
{
    std::int64_t c = 0, r = 0;
    if (!parse_cell(text, c, r) || c < 1 || c > columns || r < 0 || r >= rows) {
        (void)std::fprintf(stderr,
                           "%s: %s is no cell of this maze: cells are C,R with C from 1 to %lld "
                           "and R from 0 to %lld\n",
                           PROGRAM, text, static_cast<long long>(columns), static_cast<long long>(rows - 1));
        return false;
    }
    cell = maze_place{c, r};
    return true;
}

// Standard output as a sink; its failure is said once it is flushed.
int to_stdout(void *, const void *bytes, std::size_t length)
{
    return std::fwrite(bytes, 1, length, stdout) == length ? 0 : 1;
}

// The way, or the picture with the way marked, on standard output, and
// its length on standard error: -1, or a failure's exit status.
int print_way(run_state &run, const maze_world *world, maze_way *way, bool picture)
{
    maze_status status = MAZE_OK;
    if (picture) {
        status = maze_world_write_picture(world, way, to_stdout, nullptr);
    } else {
        maze_place cell{};
        while (maze_way_next(way, &cell) == MAZE_OK)
            (void)std::printf("%lld %lld\n", static_cast<long long>(cell.column), static_cast<long long>(cell.row));
    }
    if (status == MAZE_ERROR_MEMORY)
        return fail(run, "the picture", ENOMEM);
    maze_place first{}, last{};
    std::uint64_t length = 0;
    (void)maze_way_ends(way, &first, &last, &length);
    (void)std::fprintf(stderr, "%llu %s from %lld,%lld to %lld,%lld\n", static_cast<unsigned long long>(length),
                       plural(static_cast<long long>(length), "cell", "cells"), static_cast<long long>(first.column),
                       static_cast<long long>(first.row), static_cast<long long>(last.column),
                       static_cast<long long>(last.row));
    return -1;
}

int run_solve(const command &self, const command_args &args, run_state &run)
{
    const char *from_text = args.values[FROM], *to_text = args.values[TO];
    const char *const cells[2] = {from_text, to_text};
    auto bad = std::find_if(std::begin(cells), std::end(cells), [](const char *cell) {
        std::int64_t c = 0, r = 0;
        return cell != nullptr && !parse_cell(cell, c, r);
    });
    if (bad != std::end(cells))
        return usage_error(&self, "a cell is C,R, two whole numbers, not ", *bad);
    name_input(run, args.operands[0]);
    if (int status = refuse_same(run, nullptr, 0, true); status >= 0)
        return status;
    maze_world *world = nullptr;
    if (int status = read_world_maze(run, "nothing was written", &world); status >= 0)
        return status;
    std::int64_t columns = 0, rows = 0;
    maze_place from{}, to{};
    (void)maze_world_size(world, &columns, &rows, &to);
    int status = -1;
    if ((from_text != nullptr && !maze_cell(columns, rows, from_text, from)) ||
        (to_text != nullptr && !maze_cell(columns, rows, to_text, to)))
        status = 2;
    maze_way *way = nullptr;
    if (status < 0 && maze_world_way(world, from_text != nullptr ? &from : nullptr, to, &way) != MAZE_OK)
        status = fail(run, "the way", ENOMEM);
    if (status < 0)
        status = print_way(run, world, way, args.given[PICTURE]);
    maze_way_free(way);
    maze_world_free(world);
    return status >= 0 ? status : stdout_done(run, 0);
}

}  // namespace

extern const command SOLVE_COMMAND = {
    "solve",
    "maze-world solve FILE [--from C,R] [--to C,R] [--picture]",
    "  Prints the way out, a cell \"C R\" a line, from the cell farthest from the\n"
    "  exit (the cell inside the marked wall) to the exit, and its length on\n"
    "  standard error; --from and --to choose its ends. In a maze with loops\n"
    "  it is the shortest way. --picture prints the maze as maze draws it\n"
    "  instead, the way marked: * a cell of the way open below, # one with a\n"
    "  wall below.\n",
    NOTE_INPUT | NOTE_CELLS | NOTE_NUMBERS,
    OPTIONS, std::size(OPTIONS), 1, 1, "a world file is missing after solve", false, run_solve,
};
