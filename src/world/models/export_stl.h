// The maze as a solid to 3-D print, in binary STL: a base plate under the
// whole maze and the walls as blocks standing on it, centred on their
// lines, one closed, manifold, consistently oriented shell, in
// millimetres, as a slicer takes it: z up, the base plate on z = 0, and
// seen from above the map itself (the highest column at the left, the
// highest row at the top, the marked wall at the same corner). The world
// file's axes turn so (x to -x, z to y, y to z), a rotation, which keeps
// every facet facing out.
//
// The exit shows at any size: the marked wall is left out, a gap through
// the border down to the plate, and in front of it a tab of plate
// stands out, EXIT_MARK_LENGTH long and as wide as the wall's place.
//
// The plan is cut into the rectangles that the walls' sides make (the
// line zones around each grid line and the cells between) and one zone
// more beyond the exit's border, each rectangle of one of three heights:
// nothing, the plate's top or a wall's top; the shell is their tops, the
// steps between neighbours of different heights (the plan's edges
// among them), the tab's underside and the maze's, a fan round its middle
// through every corner of its edge. Every upright face is cut at each of
// the heights it passes, and no corner where four rectangles meet has a
// solid pair across it at any height with the other pair empty, so that
// every edge is shared by exactly two facets.
#pragma once

#include <cstdint>

#include "io/output_buffer.h"
#include "world/walk/paths.h"

struct solid_options {
    double cell;    // a cell's width in mm
    double wall;    // a wall's thickness, as a share of a cell (0.05 to 0.5)
    double base;    // the base's thickness, as a share of a cell
    double height;  // the walls' height above the base in mm; 0: a cell
};

// The tallest solid the defaults make, plate included, and the thickest
// plate: a small maze, whose cells are wide, stays flat and quick to print.
constexpr double DEFAULT_TALLEST = 20;
constexpr double DEFAULT_THICKEST_BASE = 3;
// The largest share of a cell a wall takes by default, where a large maze
// needs walls of two nozzle lines on a plate that fits the bed.
constexpr double DEFAULT_WIDEST_WALL = 0.5;

// The most facets a binary STL file counts: its count is 32 bits.
constexpr std::uint64_t STL_MOST_FACETS = 0xFFFFFFFFu;

// The thinnest wall a common nozzle (0.4 mm) prints, and the thinnest
// that the default size gives: two lines of such a nozzle.
constexpr double THINNEST_WALL = 0.4;
constexpr double DEFAULT_THINNEST_WALL = 0.8;
// The plate's longest side unless told: it fits a common printer's bed
// of 200 x 200 mm with room round it.
constexpr double DEFAULT_FIT = 180;

// How far the exit's mark stands out of the plate, in mm: long enough to
// see and to find with a finger at any size.
constexpr double EXIT_MARK_LENGTH = 5;

// The plate's size, in cells, for a maze: its columns and rows and a
// wall's thickness, the borders' outer halves (the exit's mark beyond it).
double plate_cells(std::int64_t columns, std::int64_t rows, double wall);

// The solid's size in millimetres, the exit's mark with it.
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
