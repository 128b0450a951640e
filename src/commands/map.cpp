// maze-world map FILE: the maze seen from above, as SVG, read and drawn
// by the library.
#include <iterator>

#include "commands/command.h"
#include "commands/common.h"
#include "io/stop_signals.h"
#include "maze/maze.h"

namespace {

// Indexes into OPTIONS, and so into args.given and args.values; keep both lists in step.
enum { OUTPUT, TEXTURES, SOLUTION };
const option_decl OPTIONS[] = {
    {"-o", true, "-o needs a file name"},
    {"--textures", false, nullptr},
    {"--solution", false, nullptr},
};

int run_map(const command &, const command_args &args, run_state &run)
{
    name_input(run, args.operands[0]);
    // Standard output is the default, so the terminal check below also covers a run without -o.
    const char *output = args.given[OUTPUT] ? args.values[OUTPUT] : "-";
    const char *outputs[] = {output};
    // A status of 0 or more ends the command with it, and a negative one means go on. Both
    // refusals come before the world is read.
    if (int status = refuse_terminal(output, "the map", "OUT.svg"); status >= 0)
        return status;
    if (int status = refuse_same(run, outputs, 1, false); status >= 0)
        return status;
    bool solution = args.given[SOLUTION];
    // Owns the world through maze_world_free, so that each return path releases it.
    world_held world(nullptr, maze_world_free);
    catch_stop_signals();
    return write_outputs(run, outputs, 1, read_through_library(run, world, solution ? 0 : MAZE_READ_WALLS), [&] {
        maze_map_options options{args.given[TEXTURES] ? 1 : 0, nullptr};
        // Stays null without --solution, and options.way with it.
        maze_way *way = nullptr;
        if (solution) {
            // The way out from the cell farthest from the exit.
            maze_place exit{};
            maze_status found = maze_world_size(world.get(), nullptr, nullptr, &exit);
            if (found == MAZE_OK)
                found = maze_world_way(world.get(), nullptr, exit, &way);
            if (found != MAZE_OK)
                return library_status(run, found, output);
            options.way = way;
        }
        maze_status drawn = maze_world_write_map(world.get(), &options, into_buffer, &run.out);
        // Freed only after the drawing, because options.way points to it, and before the status is
        // looked at, so a failed drawing frees it too.
        maze_way_free(way);
        return library_status(run, drawn, output);
    });
}

}  // namespace

// One operand at least and at most: run_map can read operands[0] unchecked because parse_arguments
// has refused a line without it.
extern const command MAP_COMMAND = {
    "map",
    "maze-world map FILE [--textures] [--solution] [-o OUT.svg]",
    "  Draws the maze seen from above as SVG, on standard output or to OUT.svg:\n"
    "  the walls in one colour, the marked wall apart; --textures colours them\n"
    "  by texture number, with a legend; --solution draws the way out.\n",
    NOTE_INPUT | NOTE_OUTPUT | NOTE_STDOUT | NOTE_TERMINAL,
    OPTIONS, std::size(OPTIONS), 1, 1, "a world file is missing after map", false, run_map,
};
