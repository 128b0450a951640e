// The map of a world file: its walls seen from above as SVG, coloured by
// texture number with a legend, the marked wall drawn apart, oriented as
// maze's text picture is (the highest column at the left, the highest row
// at the top), with the column and row numbers at the edges.
#pragma once

#include "io/output_buffer.h"
#include "world/reader.h"

// Pixels a unit of the maze takes in the map.
constexpr int MAP_SCALE = 16;
// The room around the maze, in pixels, for the numbers at its edges.
constexpr int MAP_MARGIN = 40;

// Reads every wall through `reader` and, when the file breaks no rule,
// writes its map to `out`. Returns false when the file could not be read
// or has errors (the reader's say which), writing nothing.
bool write_map(world_reader &reader, output_buffer &out);

// The colour of a texture number, as 0xrrggbb, for the map and the model.
unsigned texture_colour(int texture);
