#include "world/grid.h"

#include <algorithm>

namespace {

// A new box that holds the old one and the point (x, z), with room to
// grow the same way again, so that a file's walls, in whatever order,
// cost a few copies in all; or false when even the tight box is over
// the limit.
bool grow(world_grid &g, std::int64_t x, std::int64_t z)
{
    std::int64_t lo_x = std::min(g.x0, x), hi_x = std::max(g.x0 + g.width - 1, x);
    std::int64_t lo_z = std::min(g.z0, z), hi_z = std::max(g.z0 + g.height - 1, z);
    if (g.width == 0) {
        lo_x = hi_x = x;
        lo_z = hi_z = z;
    }
    // Coordinates near the ends of 64 bits cannot span a box at all.
    if (hi_x - lo_x < 0 || hi_z - lo_z < 0 || hi_x - lo_x >= g.limit || hi_z - lo_z >= g.limit)
        return false;
    std::int64_t width = hi_x - lo_x + 1, height = hi_z - lo_z + 1;
    if (width * height > g.limit)
        return false;
    // Room to grow: double the sides that grew, as far as the limit allows.
    std::int64_t room_x = width > g.width ? width : 0, room_z = height > g.height ? height : 0;
    while ((room_x > 0 || room_z > 0) && (width + room_x) * (height + room_z) > g.limit) {
        room_x /= 2;
        room_z /= 2;
    }
    if (x < g.x0 || g.width == 0)
        lo_x -= room_x;
    else
        hi_x += room_x;
    if (z < g.z0 || g.height == 0)
        lo_z -= room_z;
    else
        hi_z += room_z;
    width = hi_x - lo_x + 1;
    height = hi_z - lo_z + 1;
    std::vector<unsigned char> points(static_cast<std::size_t>(width * height), 0);
    for (std::int64_t row = 0; row < g.height; ++row) {
        std::size_t from = static_cast<std::size_t>(row * g.width);
        std::size_t to = static_cast<std::size_t>((row + g.z0 - lo_z) * width + (g.x0 - lo_x));
        std::copy_n(g.points.begin() + static_cast<std::ptrdiff_t>(from), g.width,
                    points.begin() + static_cast<std::ptrdiff_t>(to));
    }
    g.points.swap(points);
    g.x0 = lo_x;
    g.z0 = lo_z;
    g.width = width;
    g.height = height;
    return true;
}

}  // namespace

void grid_start(world_grid &grid, std::int64_t max_walls)
{
    // Every wall of a maze touches grid points of its own but for a few
    // along the borders: twice the walls, and a little, is room enough.
    grid.limit = 2 * max_walls + 64;
    grid.given_up = false;
    grid.x0 = grid.z0 = 0;
    grid.width = grid.height = 0;
    grid.points.clear();
    grid.points.shrink_to_fit();
    grid.min_x = grid.min_z = INT64_MAX;
    grid.max_x = grid.max_z = INT64_MIN;
    grid.distinct = 0;
    grid.columns = grid.rows = 0;
}

bool grid_add_growing(world_grid &grid, int orientation, std::int64_t x, std::int64_t z,
                      int texture)
{
    if (grid.given_up)
        return false;
    if (!grow(grid, x, z)) {
        grid.given_up = true;
        grid.points.clear();
        grid.points.shrink_to_fit();
        grid.width = grid.height = 0;  // every later wall comes here, and is refused
        return false;
    }
    return grid_add(grid, orientation, x, z, texture);
}

void grid_textures(const world_grid &grid, std::int64_t walls[10])
{
    for (int t = 0; t < 10; ++t)
        walls[t] = 0;
    for (unsigned char p : grid.points) {
        if ((p & 0xF) != 0)
            ++walls[(p & 0xF) - 1];
        if ((p >> 4) != 0)
            ++walls[(p >> 4) - 1];
    }
}
