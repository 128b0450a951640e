// Ways through a maze read from a world file, perfect or with loops: its
// cells and their open sides, the exit inside the marked wall, the
// distance of every cell from one, the shortest way between two cells,
// and the figures that people who study mazes compare. Cells are (C, R) as on the map: columns 1 to
// `columns`, rows 0 to `rows` - 1; cell (C, R) covers x from C to C + 1
// and z from R to R + 1. Memory: a byte a cell, besides the grid's; time
// linear in the cells.
#pragma once

#include <cstdint>
#include <vector>

#include "world/read/check.h"

struct maze_cells {
    const world_grid *grid;
    std::int64_t columns, rows;
    std::int64_t exit;  // the cell inside the marked wall
    std::int64_t loops; // none: a perfect maze, a tree
    int marked_orientation;            // the marked wall's: ALONG_X or ALONG_Z
    std::int64_t marked_x, marked_z;  // its place, as grid_wall names it
};

// The maze of a checked file, or null with the reason in `problem` when
// it has none to walk (its walls off the grid, not a perfect maze, or the
// marked wall not on its border).
const char *maze_of(const world_summary &summary, maze_cells &maze);

// What is made of a checked file needs of it beyond being valid: all its
// walls (those on the grid within the grid's limit), all of them on the
// grid, or a maze to walk.
enum need { NEED_WALLS, NEED_GRID, NEED_MAZE };

// Null when the checked file has what `what` needs (`maze` filled in for
// NEED_MAZE), else why it has not.
const char *lacking(const world_summary &summary, need what, maze_cells &maze);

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

// The ways a step goes: towards higher rows (n), lower rows (s), higher
// columns (w) and lower columns (e), as the map and the page name them.
enum step : unsigned char { STEP_N = 0, STEP_S = 1, STEP_W = 2, STEP_E = 3, AT_ROOT = 4 };
constexpr unsigned char ON_WAY = 8;  // marks a cell of the way, for mark_way

// A walk through the maze from one cell, its root: every cell's step
// towards the root along a shortest way, a byte a cell. A perfect maze is
// a tree, so the walk goes out along each open side and back, with
// nothing to remember but these steps: no queue, no stack, no distances.
// A maze with loops is walked breadth first, holding a ring of cells at
// one distance at a time.
struct maze_walk {
    std::vector<unsigned char> toward;  // a step, or AT_ROOT; | ON_WAY; in the high four
                                        // bits the cell's open sides, 1 << step each
    std::int64_t root;
    std::int64_t farthest;        // the farthest cell: among cells equally far, the
                                  // first in the text picture's reading order (the
                                  // highest row, then the highest column)
    std::int64_t farthest_steps;  // its distance from the root
};

void walk_from(const maze_cells &m, std::int64_t root, maze_walk &walk);

// The next cell of the way from `cell` to the walk's root, or -1 at the root.
std::int64_t next_on_way(const maze_cells &m, const maze_walk &walk, std::int64_t cell);

// The cells of the way from `start` to the root, both counted.
std::int64_t way_length(const maze_cells &m, const maze_walk &walk, std::int64_t start);

// Marks every cell of the way from `start` to the root ON_WAY.
void mark_way(const maze_cells &m, maze_walk &walk, std::int64_t start);

struct maze_figures {
    std::int64_t cells;
    std::int64_t loops;                                        // open walls beyond a tree's
    std::int64_t dead_ends, corridors, junctions, crossroads;  // 1, 2, 3, 4 openings
    std::int64_t straight_x, straight_z;                       // corridors straight along x, z
    std::int64_t longest_path;  // the longest shortest way, in cells, both ends included
    bool longest_exact;         // false: at least that long (a large maze with loops)
    std::int64_t longest_from, longest_to;                     // its ends
    std::int64_t solution_length;  // the default way out, in cells
    std::int64_t solution_from;    // its start: the cell farthest from the exit
};

// The figures of the maze.
void figures_of(const maze_cells &m, maze_figures &f);
