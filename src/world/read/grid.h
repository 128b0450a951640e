// The walls of a world file on the unit grid, a byte per grid point: the
// wall along x that starts there and the wall along z whose lower end is
// there, each as its texture number plus one (0: no wall). The walls may
// come in any order and the grid is the same: a place written more than
// once keeps the lowest texture number written there.
//
// The box of points grows to take each wall, with a little room on the
// side it grew, in place where the system can (a large block grows by
// remapping its pages, not by copying), so memory stays near a byte a
// point. The points the walls occupy may span at most `limit` points,
// which the file's size sets: walls spread wider than a file of that size
// could fill are given up at once, so memory follows the walls the file
// can hold, never the numbers they are written with. A file read as it
// comes (a pipe) has no size until its end: its limit rises with the
// bytes read (and the walls its header promises), and a wall that lies
// beyond what they allow waits in a list, a few numbers each, until they
// do, or until the end gives it up; at the end the points in use are
// judged on the limit of the file's size, so that the grid is the one a
// file of that size gives.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

struct grid_free {
    void operator()(unsigned char *p) const { std::free(p); }
};

// A wall waiting for the limit to rise.
struct waiting_wall {
    std::int64_t x, z;
    int orientation, texture;
};

struct world_grid {
    std::int64_t limit;             // the most points the occupied box may span
    bool given_up;                  // the walls lie too far apart for the limit
    bool rising;                    // the limit may still rise: the file is read as it comes
    std::vector<waiting_wall> waiting;
    std::int64_t waiting_x0, waiting_x1, waiting_z0, waiting_z1;  // their box
    std::int64_t x0, z0;            // the box's first point
    std::int64_t width, height;     // its points along x and along z
    std::unique_ptr<unsigned char, grid_free> points;  // width * height, row by row
    std::size_t capacity;           // bytes allocated for `points`
    std::int64_t distinct;          // wall places taken
    std::int64_t repeated;          // walls that came to a place already taken
    std::int64_t repeated_bottom;   // of those, along x at z = 0: the bottom border
    // Found by grid_finish, from the points (none are kept up to date as
    // walls come, which would cost every wall a dozen compares):
    // the occupied box: the smallest and largest points that hold a wall;
    std::int64_t used_x0, used_x1, used_z0, used_z1;
    // the walls' own extent: the smallest and largest grid coordinates of
    // their corners;
    std::int64_t min_x, max_x, min_z, max_z;
    // the largest x and z of the walls along x: the grid of cells they
    // imply has that many columns and rows.
    std::int64_t columns, rows;
};

// The most points the walls of a small file may span whatever its size:
// a grid of 4 MiB at most, which any run can afford, so that a few walls
// set some cells apart are still drawn.
constexpr std::int64_t SMALLEST_GRID_LIMIT = std::int64_t{1} << 22;

// The most points the walls of a file that holds at most `max_walls`
// walls may span: every wall of a maze has a grid point of its own but
// for a few along the borders, so twice the walls, and a little; and at
// least SMALLEST_GRID_LIMIT.
inline std::int64_t grid_limit(std::int64_t max_walls)
{
    std::int64_t limit = 2 * max_walls + 64;
    return limit > SMALLEST_GRID_LIMIT ? limit : SMALLEST_GRID_LIMIT;
}

// Empties the grid for a file that can hold at most `max_walls` walls;
// with `rising`, that many so far.
void grid_start(world_grid &grid, std::int64_t max_walls, bool rising = false);

// A file read as it comes can hold `max_walls` walls now: the walls
// waiting for that are put in place once the limit allows them all
// (judged on the box of points, or, `last`, on the points in use).
void grid_raise(world_grid &grid, std::int64_t max_walls, bool last = false);

// The file has ended: walls still waiting are given up, and the grid with
// them; the boxes and the size the walls imply are found.
void grid_finish(world_grid &grid);

// grid_add for a wall outside the box or in an empty grid.
void grid_add_growing(world_grid &grid, int orientation, std::int64_t x, std::int64_t z,
                      int texture);

// Eight points' bytes as one word, to pass over eight at once.
inline std::uint64_t eight(const unsigned char *p)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Bit 7 of each byte: whether that byte of `y` is not 0 (no carry passes
// from one byte to the next).
inline std::uint64_t nonzero_bytes(std::uint64_t y)
{
    constexpr std::uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Fu;
    return (((y & LOW7) + LOW7) | y) & ~LOW7;
}

// The byte of the point (x, z), which the box holds.
inline unsigned char &grid_point(const world_grid &g, std::int64_t x, std::int64_t z)
{
    return g.points.get()[static_cast<std::size_t>((z - g.z0) * g.width + (x - g.x0))];
}

// Puts a wall at its place: along x (orientation 1) from (x, z) to
// (x + 1, z), along z (orientation 0) from (x, z) to (x, z + 1). A wall
// at a place already taken is counted as repeated, and the lower texture
// number of the two stays.
inline void grid_add(world_grid &grid, int orientation, std::int64_t x, std::int64_t z,
                     int texture)
{
    // One unsigned compare a side: below the box wraps round to far above it.
    auto dx = static_cast<std::uint64_t>(x - grid.x0), dz = static_cast<std::uint64_t>(z - grid.z0);
    if (dx >= static_cast<std::uint64_t>(grid.width) || dz >= static_cast<std::uint64_t>(grid.height)) {
        grid_add_growing(grid, orientation, x, z, texture);
        return;
    }
    unsigned char &p = grid.points.get()[dz * static_cast<std::uint64_t>(grid.width) + dx];
    int shift = orientation == 1 ? 0 : 4;
    int there = (p >> shift) & 0xF;
    if (there != 0) {
        if (texture + 1 < there)
            p = static_cast<unsigned char>((p & ~(0xF << shift)) | ((texture + 1) << shift));
        ++grid.repeated;
        if (orientation == 1 && z == 0)
            ++grid.repeated_bottom;
        return;
    }
    p = static_cast<unsigned char>(p | ((texture + 1) << shift));
    ++grid.distinct;
}

// The wall places of each texture number.
void grid_textures(const world_grid &grid, std::int64_t walls[10]);

// The texture of the wall at a place, or -1 when there is none.
inline int grid_wall(const world_grid &grid, int orientation, std::int64_t x, std::int64_t z)
{
    if (x < grid.x0 || z < grid.z0 || x >= grid.x0 + grid.width || z >= grid.z0 + grid.height)
        return -1;
    unsigned char p = grid_point(grid, x, z);
    return (orientation == 1 ? p & 0xF : p >> 4) - 1;
}
