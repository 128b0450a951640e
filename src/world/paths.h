// Ways through a perfect maze read from a world file: its cells and their
// open sides, the exit inside the marked wall, the distance of every cell
// from one, the way between two cells, and the figures that people who
// study mazes compare. Cells are (C, R) as on the map: columns 1 to
// `columns`, rows 0 to `rows` - 1; cell (C, R) covers x from C to C + 1
// and z from R to R + 1. Memory: two numbers a cell, in linear time.
#pragma once

#include <cstdint>
#include <vector>

#include "world/check.h"

struct maze_cells {
    const world_grid *grid;
    std::int64_t columns, rows;
    std::int64_t exit;  // the cell inside the marked wall
};

// The maze of a checked file, or null with the reason in `problem` when
// it has none to walk (its walls off the grid, not a perfect maze, or the
// marked wall not on its border).
const char *maze_of(const world_summary &summary, maze_cells &maze);

inline std::int64_t cell_number(const maze_cells &m, std::int64_t column, std::int64_t row)
{
    return row * m.columns + column - 1;
}
inline std::int64_t column_of(const maze_cells &m, std::int64_t cell)
{
    return cell % m.columns + 1;
}
inline std::int64_t row_of(const maze_cells &m, std::int64_t cell)
{
    return cell / m.columns;
}

// The cells next to `cell` through an open side, into `next`; returns
// how many (0 to 4).
int open_neighbours(const maze_cells &m, std::int64_t cell, std::int64_t next[4]);

// The distance of every cell from `from`, in steps, into `distance`
// (`queue` is room for the walk). Returns the farthest cell: among
// cells equally far, the first in the text picture's reading order (the
// highest row, then the highest column).
std::int64_t walk_from(const maze_cells &m, std::int64_t from, std::vector<std::int32_t> &distance,
                       std::vector<std::int32_t> &queue);

// The way from `start` to the cell the distances were measured from, both
// included, into `way`.
void way_to(const maze_cells &m, std::int64_t start, const std::vector<std::int32_t> &distance,
            std::vector<std::int32_t> &way);

struct maze_figures {
    std::int64_t cells;
    std::int64_t dead_ends, corridors, junctions, crossroads;  // 1, 2, 3, 4 openings
    std::int64_t longest_path;                                 // in cells, both ends included
    std::int64_t longest_from, longest_to;                     // its ends
    std::int64_t solution_length;                              // the default way out, in cells
};

// The figures of the maze.
void figures_of(const maze_cells &m, maze_figures &f);
