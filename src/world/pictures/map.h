// The map of a world file: its walls seen from above as SVG, oriented as
// maze's text picture is (the highest column at the left, the highest row
// at the top), with the column and row numbers at the edges. The walls
// are drawn in one dark colour and the marked wall apart, or, with
// `textures`, coloured by texture number with a legend. Walls of one
// colour make one path, a subpath each.
#pragma once

#include <cstdint>
#include <vector>

#include "io/output_buffer.h"
#include "world/read/check.h"
#include "world/walk/paths.h"
#include "world/textures/textures.h"
#include "world/read/reader.h"

// Pixels a unit of the maze takes in the map.
constexpr std::int64_t MAP_SCALE = 16;
// The room around the maze, in pixels, for the numbers at its edges.
constexpr std::int64_t MAP_MARGIN = 40;

struct map_options {
    bool textures;           // colour the walls by texture
    const maze_cells *maze;  // with `walk`: the way to draw, or null
    const maze_walk *walk;   // the way: from `way_start` to the walk's root
    std::int64_t way_start;
};

// The map of a checked file whose walls lie on the grid, drawn from the
// summary's grid.
void write_grid_map(const world_summary &summary, const map_options &options, output_buffer &out);

// The map of a checked file whose walls do not all lie on the grid, drawn
// from the summary's grid and its walls off the grid (check_world with
// keep_off_grid), a subpath each.
void write_mixed_map(const world_summary &summary, const map_options &options, output_buffer &out);
