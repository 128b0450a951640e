// What a world file holds: its walls counted, the marked one, the walls
// written twice, and, where the walls lie on the unit grid, whether they
// enclose a maze of the size they imply whose every cell can be reached,
// and how many loops it has (none: a perfect maze, one path between any
// two cells). The walls are kept as a grid of a byte per grid point, so
// that a large file is checked in far less memory than its size, and
// the grid stays for the commands that draw or model the maze.
#pragma once

#include <cstdint>
#include <vector>

#include "world/read/grid.h"
#include "world/read/reader.h"

// A wall off the unit grid, as its first corner (the top of its start,
// in tenths) and what it is; the rest of its corners follow from these.
struct off_grid_wall {
    std::int64_t x, z;
    std::int8_t orientation, texture;
    bool marked;
};

struct world_summary {
    std::int64_t walls;
    std::int64_t along_x;
    std::int64_t textures[10];   // walls of each texture number
    bool marked_found;
    world_record marked;         // the first marked wall
    bool on_grid;                // every corner is a whole number
    bool maze_checked;           // the file passed every rule and lies on the grid
    std::int64_t columns, rows;  // the maze the walls imply
    std::int64_t written_twice;  // walls that stand where another one does
    std::int64_t bottom_twice;   // of those, on the bottom border
    std::int64_t outside;        // walls beyond the borders
    std::int64_t above_top;      // of those, the far border's wall above the top
    bool connected;              // every cell of that maze can be reached
    std::int64_t loops;          // the open walls a perfect maze would not have
    bool perfect;                // connected, without loops
    world_grid grid;             // the walls on the unit grid
    std::vector<off_grid_wall> off_grid;  // the others, in the file's order, when asked for
};

// Reads the whole file through `reader`, whose errors say what is wrong,
// and fills in `summary`. `size` is the file's size in bytes, which
// bounds the walls it can hold and so the grid, or -1 for a file read as
// it comes; with `keep_off_grid`, the walls off the grid are kept for
// what is made from them. With `perfect_only`, a maze with a loop breaks
// the perfect-maze rule, as a maze with a cell that cannot be reached
// does; else that cell breaks the reachable rule, and loops are counted.
// Returns false when the file could not be read (reader.read_error) or
// memory ran out.
bool check_world(world_reader &reader, world_summary &summary, std::int64_t size,
                 bool keep_off_grid = false, bool perfect_only = false);

// The most wall records a file of `size` bytes can hold.
std::int64_t most_walls(std::int64_t size);

// The walls a file read as it comes is taken to hold once `bytes_read`
// of it are read, under a header that counts `header_count` triangles
// (-1: none): what the bytes can hold, or more, as the header says, while
// the grid's points stay within the bytes read.
std::int64_t walls_so_far(std::int64_t bytes_read, std::int64_t header_count);
