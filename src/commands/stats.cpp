// maze-world stats FILE: the figures of a maze, perfect or with loops.
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "commands/command.h"
#include "commands/common.h"
#include "maze/maze.h"
#include "world/walk/report.h"

namespace {

// Reads one maze, has the library work out its figures and prints them in words or as one JSON
// object. run_stats drives it: each preparing call returns an exit status of 0 or more to stop, or
// a negative value to go on. The maze is owned here from the read until it is freed, and printing
// falls in between because print_figures asks it for its size. The enumerator is the option's
// index in OPTIONS and in args.given.
enum { JSON };
const option_decl OPTIONS[] = {{"--json", false, nullptr}};

// The figures as the library gives them (maze_world_stats), in words or
// as one JSON object.
void print_figures(std::FILE *out, const maze_world *world, const maze_stats &f, bool json)
{
    std::int64_t columns = 0, rows = 0;
    // Size and exit serve only the version in words; the JSON object carries neither.
    maze_place exit{};
    (void)maze_world_size(world, &columns, &rows, &exit);
    // The casts keep the fraction, which integer division would drop: 3 dead ends in 8 cells give
    // 0.375, printed as 0.375000 in JSON and, times 100, as 37.5 % in words.
    double share = static_cast<double>(f.dead_ends) / static_cast<double>(f.cells);
    // A variadic call converts nothing to fit its format, and std::int64_t is plain long on some
    // systems, so each figure is cast to the long long that %lld expects.
    auto n = [](std::int64_t value) { return static_cast<long long>(value); };
    if (json) {
        (void)std::fprintf(
            out,
            "{\"cells\": %lld, \"dead_ends\": %lld, \"corridors\": %lld, "
            "\"junctions\": %lld, \"crossroads\": %lld, \"dead_end_share\": %.6f, "
            "\"longest_path\": %lld, \"longest_path_from\": [%lld, %lld], "
            "\"longest_path_to\": [%lld, %lld], \"solution_length\": %lld, "
            "\"solution_from\": [%lld, %lld], \"loops\": %lld, \"straight_x\": %lld, "
            "\"straight_z\": %lld, \"longest_path_exact\": %s}\n",
            n(f.cells), n(f.dead_ends), n(f.corridors), n(f.junctions), n(f.crossroads), share,
            n(f.longest_path), n(f.longest_from.column), n(f.longest_from.row), n(f.longest_to.column),
            n(f.longest_to.row), n(f.solution_length), n(f.solution_from.column), n(f.solution_from.row),
            n(f.loops), n(f.straight_x), n(f.straight_z), f.longest_exact != 0 ? "true" : "false");
        return;
    }
    (void)std::fprintf(out,
                       "cells: %lld (%lld by %lld)\n"
                       "dead ends: %lld (%.1f %% of the cells)\n"
                       "corridors: %lld (%lld straight along x, %lld along z)\n"
                       "junctions: %lld\ncrossroads: %lld\n",
                       n(f.cells), n(columns), n(rows), n(f.dead_ends), 100 * share, n(f.corridors),
                       n(f.straight_x), n(f.straight_z), n(f.junctions), n(f.crossroads));
    // A perfect maze has one path between two cells; with loops, the
    // figure is of the shortest ways.
    if (f.loops == 0)
        (void)std::fprintf(out, "longest path: ");
    else
        (void)std::fprintf(out, "loops: %lld\nlongest shortest way: %s", n(f.loops),
                           f.longest_exact != 0 ? "" : "at least ");
    (void)std::fprintf(out,
                       "%lld %s, from %lld,%lld to %lld,%lld\n"
                       "way out: %lld %s, from %lld,%lld to the exit at %lld,%lld\n",
                       n(f.longest_path), plural(f.longest_path, "cell", "cells"), n(f.longest_from.column),
                       n(f.longest_from.row), n(f.longest_to.column), n(f.longest_to.row), n(f.solution_length),
                       plural(f.solution_length, "cell", "cells"), n(f.solution_from.column),
                       n(f.solution_from.row), n(exit.column), n(exit.row));
}

int run_stats(const command &, const command_args &args, run_state &run)
{
    name_input(run, args.operands[0]);
    if (int status = refuse_same(run, nullptr, 0, true); status >= 0)
        return status;
    maze_world *world = nullptr;
    if (int status = read_world_maze(run, "nothing was written", &world); status >= 0)
        return status;
    // Left unset here: its fields may be read only once maze_world_stats has returned MAZE_OK.
    maze_stats f;
    maze_status figured = maze_world_stats(world, &f);
    if (figured == MAZE_OK)
        print_figures(stdout, world, f, args.given[JSON]);
    // Freed before the failure is looked at, so that both ways out release the maze.
    maze_world_free(world);
    if (figured != MAZE_OK)
        return fail(run, "the figures", ENOMEM);
    // print_figures ignores what its fprintf calls return, so a failed write to standard output is
    // left for this last step to find.
    return stdout_done(run, 0);
}

}  // namespace

extern const command STATS_COMMAND = {
    "stats",
    "maze-world stats FILE [--json]",
    "  Prints the maze's figures: cells, dead ends, corridors (and the straight\n"
    "  ones), junctions, crossroads, loops, the longest path (with loops, the\n"
    "  longest shortest way) and the way out; --json as one JSON object.\n",
    NOTE_INPUT,
    OPTIONS, std::size(OPTIONS), 1, 1, "a world file is missing after stats", false, run_stats,
};
