// The walls of a world file on the unit grid, a byte per grid point: the
// wall along x that starts there and the wall along z whose lower end is
// there, each as its texture number plus one (0: no wall). The walls may
// come in any order; the box of points grows to take each one, but never
// beyond `limit` points, which the file's size sets: a box that the
// file's walls could never fill is given up at once, so memory follows
// the walls the file can hold, never the numbers they are written with.
#pragma once

#include <cstdint>
#include <vector>

struct world_grid {
    std::int64_t limit;             // the most points the box may take
    bool given_up;                  // the walls lie too far apart for the limit
    std::int64_t x0, z0;            // the box's first point
    std::int64_t width, height;     // its points along x and along z
    std::vector<unsigned char> points;
    // The walls' own extent: the smallest and largest grid coordinates of
    // their corners.
    std::int64_t min_x, max_x, min_z, max_z;
    std::int64_t distinct;          // wall places taken
    // The largest x and z of the walls along x: the grid of cells they
    // imply has that many columns and rows.
    std::int64_t columns, rows;
};

// Empties the grid for a file that can hold at most `max_walls` walls.
void grid_start(world_grid &grid, std::int64_t max_walls);

// grid_add for a wall outside the box or in an empty grid.
bool grid_add_growing(world_grid &grid, int orientation, std::int64_t x, std::int64_t z,
                      int texture);

// Puts a wall at its place: along x (orientation 1) from (x, z) to
// (x + 1, z), along z (orientation 0) from (x, z) to (x, z + 1). Returns
// false when a wall already stands there (the first one's texture stays)
// or the grid has been given up.
inline bool grid_add(world_grid &grid, int orientation, std::int64_t x, std::int64_t z,
                     int texture)
{
    std::int64_t dx = x - grid.x0, dz = z - grid.z0;
    if (dx < 0 || dz < 0 || dx >= grid.width || dz >= grid.height)
        return grid_add_growing(grid, orientation, x, z, texture);
    std::int64_t end_x = x + orientation, end_z = z + 1 - orientation;
    if (x < grid.min_x)
        grid.min_x = x;
    if (end_x > grid.max_x)
        grid.max_x = end_x;
    if (z < grid.min_z)
        grid.min_z = z;
    if (end_z > grid.max_z)
        grid.max_z = end_z;
    if (orientation == 1) {
        if (x > grid.columns)
            grid.columns = x;
        if (z > grid.rows)
            grid.rows = z;
    }
    unsigned char &p = grid.points[static_cast<std::size_t>(dz * grid.width + dx)];
    int shift = orientation == 1 ? 0 : 4;
    if (((p >> shift) & 0xF) != 0)
        return false;
    p = static_cast<unsigned char>(p | ((texture + 1) << shift));
    ++grid.distinct;
    return true;
}

// The wall places of each texture number.
void grid_textures(const world_grid &grid, std::int64_t walls[10]);

// The texture of the wall at a place, or -1 when there is none.
inline int grid_wall(const world_grid &grid, int orientation, std::int64_t x, std::int64_t z)
{
    if (x < grid.x0 || z < grid.z0 || x >= grid.x0 + grid.width || z >= grid.z0 + grid.height)
        return -1;
    unsigned char p = grid.points[static_cast<std::size_t>((z - grid.z0) * grid.width + (x - grid.x0))];
    return (orientation == 1 ? p & 0xF : p >> 4) - 1;
}
