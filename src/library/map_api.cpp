// The maze library's map (include/maze/maze.h): a read world's walls
// seen from above as SVG, as `maze-world map` draws them (world/pictures).

#include "maze/maze.h"

#include "library/world.h"
#include "world/pictures/map.h"

extern "C" {

maze_status maze_world_write_map(const maze_world *world, const maze_map_options *options, maze_sink sink,
                                 void *context)
{
    if (world == nullptr || sink == nullptr ||
        (options != nullptr && options->way != nullptr && options->way->world != world))
        return MAZE_ERROR_ARGUMENT;
    map_options drawn{options != nullptr && options->textures != 0, nullptr, nullptr, -1};
    if (options != nullptr && options->way != nullptr) {
        drawn.maze = &world->maze;
        drawn.walk = &options->way->walk;
        drawn.way_start = options->way->start;
    }
    return write_to_sink(sink, context, [&](output_buffer &out) {
        if (world->summary.on_grid)
            write_grid_map(world->summary, drawn, out);
        else
            write_mixed_map(world->summary, drawn, out);
        return true;
    });
}

}  // extern "C"
