// The maze as a solid to 3-D print, in binary STL: a base plate under the
// whole maze and the walls as blocks standing on it, centred on their
// lines, one closed, manifold, consistently oriented shell. The plan is
// cut into the rectangles that the walls' sides make (the line zones
// around each grid line and the cells between), each one of two heights,
// the floor or a wall's top; the shell is their tops, the base's bottom,
// the steps between neighbours of different heights and the sides all
// round, cut where their neighbours' edges meet them, so that every edge
// is shared by exactly two facets. Millimetres; x, y, z as in the world
// file (y up), scaled; the base lies below the floor, y < 0.
#pragma once

#include <cstdint>

#include "io/output_buffer.h"
#include "world/paths.h"

struct solid_options {
    double cell;  // a cell's width in mm
    double wall;  // a wall's thickness, as a share of a cell (0.05 to 0.5)
    double base;  // the base's thickness, as a share of a cell
};

// The most facets a binary STL file counts: its count is 32 bits.
constexpr std::uint64_t STL_MOST_FACETS = 0xFFFFFFFFu;

// Writes the solid of a perfect maze, and its facets to `facets`; false,
// writing nothing, when they are more than STL_MOST_FACETS. The far
// border's wall above the top and any other wall outside the maze's grid
// are left out.
bool write_stl(const maze_cells &maze, const solid_options &options, output_buffer &out,
               std::uint64_t &facets);
