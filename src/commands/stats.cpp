// maze-world stats FILE: the figures of a maze, perfect or with loops.
#include <iterator>

#include "commands/command.h"
#include "commands/common.h"
#include "world/walk/report.h"

namespace {

enum { JSON };
const option_decl OPTIONS[] = {{"--json", false, nullptr}};

int run_stats(const command &, const command_args &args, run_state &run)
{
    name_input(run, args.operands[0]);
    if (int status = refuse_same(run, nullptr, 0, true); status >= 0)
        return status;
    if (int status = read_maze(run); status >= 0)
        return status;
    maze_figures f;
    figures_of(run.maze, f);
    print_figures(stdout, run.maze, f, args.given[JSON]);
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
