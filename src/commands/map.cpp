// maze-world map FILE: the maze seen from above, as SVG.
#include <iterator>

#include "commands/command.h"
#include "commands/common.h"
#include "io/stop_signals.h"
#include "world/pictures/map.h"

namespace {

// Indexes into OPTIONS, so both lists must change together.
enum { OUTPUT, TEXTURES, SOLUTION };
const option_decl OPTIONS[] = {
    {"-o", true, "-o needs a file name"},
    {"--textures", false, nullptr},
    {"--solution", false, nullptr},
};

int run_map(const command &, const command_args &args, run_state &run)
{
    // refuse_same and write_outputs get the input only through `run`, so it has to be named before
    // them.
    name_input(run, args.operands[0]);
    const char *output = args.given[OUTPUT] ? args.values[OUTPUT] : "-";
    const char *outputs[] = {output};
    // The status helpers share one convention: -1 means go on, and 0 or more is the exit status to
    // return at once.
    if (int status = refuse_terminal(output, "the map", "OUT.svg"); status >= 0)
        return status;
    if (int status = refuse_same(run, outputs, 1, false); status >= 0)
        return status;
    bool solution = args.given[SOLUTION];
    // Null pointers and -1 stand for a map without the way; the callback fills them in for
    // --solution.
    map_options options{args.given[TEXTURES], nullptr, nullptr, -1};
    catch_stop_signals();
    // Only --solution asks for the maze; a plain map needs just the walls. The callback uses the
    // same convention, -1 for no objection.
    return write_outputs(run, outputs, 1, solution ? NEED_MAZE : NEED_WALLS, [&] {
        if (solution) {
            // With -1 for both ends the way is the one that solve prints without --from and --to.
            find_way(run, -1, -1);
            options.maze = &run.maze;
            options.walk = &run.walk;
            options.way_start = run.way_start;
        }
        if (run.summary.on_grid)
            write_grid_map(run.summary, options, run.out);
        else
            write_mixed_map(run.summary, options, run.out);
        return -1;
    });
}

}  // namespace

extern const command MAP_COMMAND = {
    "map",
    "maze-world map FILE [--textures] [--solution] [-o OUT.svg]",
    "  Draws the maze seen from above as SVG, on standard output or to OUT.svg:\n"
    "  the walls in one colour, the marked wall apart; --textures colours them\n"
    "  by texture number, with a legend; --solution draws the way out.\n",
    NOTE_INPUT | NOTE_OUTPUT | NOTE_STDOUT | NOTE_TERMINAL,
    OPTIONS, std::size(OPTIONS), 1, 1, "a world file is missing after map", false, run_map,
};
