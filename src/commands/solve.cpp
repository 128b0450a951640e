// maze-world solve FILE: the way out of a maze, the shortest, a cell a line, or
// the maze's picture with the way marked.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "commands/command.h"
#include "commands/common.h"
#include "world/walk/report.h"

namespace {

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

// A cell given as C,R, checked against the maze: its number, or -1 with
// the problem said (exit 2).
std::int64_t maze_cell(const maze_cells &maze, const char *text)
{
    std::int64_t c = 0, r = 0;
    if (!parse_cell(text, c, r) || c < 1 || c > maze.columns || r < 0 || r >= maze.rows) {
        (void)std::fprintf(stderr,
                           "%s: %s is no cell of this maze: cells are C,R with C from 1 to %lld "
                           "and R from 0 to %lld\n",
                           PROGRAM, text, static_cast<long long>(maze.columns),
                           static_cast<long long>(maze.rows - 1));
        return -1;
    }
    return cell_number(maze, c, r);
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
    if (int status = read_maze(run); status >= 0)
        return status;
    const maze_cells &maze = run.maze;
    const maze_walk &walk = run.walk;
    std::int64_t from = -1, to = -1;
    if ((from_text != nullptr && (from = maze_cell(maze, from_text)) < 0) ||
        (to_text != nullptr && (to = maze_cell(maze, to_text)) < 0))
        return 2;
    find_way(run, from, to);
    std::int64_t way_start = run.way_start;
    if (args.given[PICTURE]) {
        mark_way(run.maze, run.walk, way_start);
        print_picture(stdout, run.summary, maze, walk);
    } else {
        for (std::int64_t cell = way_start; cell >= 0; cell = next_on_way(maze, walk, cell))
            (void)std::printf("%lld %lld\n", static_cast<long long>(column_of(maze, cell)),
                              static_cast<long long>(row_of(maze, cell)));
    }
    std::int64_t first = way_start, last = walk.root;
    long long length = way_length(maze, walk, way_start);
    (void)std::fprintf(stderr, "%lld %s from %lld,%lld to %lld,%lld\n", length,
                       plural(length, "cell", "cells"),
                       static_cast<long long>(column_of(maze, first)),
                       static_cast<long long>(row_of(maze, first)),
                       static_cast<long long>(column_of(maze, last)),
                       static_cast<long long>(row_of(maze, last)));
    return stdout_done(run, 0);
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
