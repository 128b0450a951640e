// The maze as a solid to 3-D print, in binary STL: a base plate under the
// whole maze and the walls as blocks standing on it, centred on their
// lines, one closed, manifold, consistently oriented shell, in
// millimetres, as a slicer takes it: z up, the base plate on z = 0, and
// seen from above the map itself (the highest column at the left, the
// highest row at the top, the marked wall at the same corner). The world
// file's axes turn so (x to -x, z to y, y to z), a rotation, which keeps
// every facet facing out.
//
// The plan is cut into the rectangles that the walls' sides make (the
// line zones around each grid line and the cells between), each one of
// two heights, the base's top or a wall's top; the shell is their tops,
// the steps between neighbours of different heights, the sides all round
// (cut where their neighbours' edges meet them) and the base's bottom, a
// fan round its middle through every corner of its edge, so that every
// edge is shared by exactly two facets.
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

// The thinnest wall a common nozzle (0.4 mm) prints, and the thinnest
// that the default size gives: two lines of such a nozzle.
constexpr double THINNEST_WALL = 0.4;
constexpr double DEFAULT_THINNEST_WALL = 0.8;
// The plate's longest side unless told: it fits a common printer's bed
// of 200 x 200 mm with room round it.
constexpr double DEFAULT_FIT = 180;

// The plate's size, in cells, for a maze: its columns and rows and a
// wall's thickness, the borders' outer halves.
double plate_cells(const maze_cells &maze, double wall);

// The solid's size in millimetres.
struct solid_size {
    double x, y, z;
};
solid_size size_of(const maze_cells &maze, const solid_options &options);

// Writes the solid of a perfect maze, and the number of its facets to
// `count`; false, writing nothing, when they are more than
// STL_MOST_FACETS. The far border's wall above the top and any other wall
// outside the maze's grid are left out.
bool write_stl(const maze_cells &maze, const solid_options &options, output_buffer &out,
               std::uint64_t &count);
