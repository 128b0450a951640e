#include "world/read/grid.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Room to add to a side of `length` points that has to grow: an eighth,
// so that walls coming in any order cost a few dozen moves of the box in
// all, and the box stays within an eighth of what the walls need.
std::int64_t room_for(std::int64_t length)
{
    return length / 8 + 8;
}

// Lays the box out anew as (x0, z0, width, height), which holds the old
// box: the buffer grows (in place where the system can), then the rows
// move to their new places, the last first, since each moves up or stays.
void relayout(world_grid &g, std::int64_t x0, std::int64_t z0, std::int64_t width,
              std::int64_t height)
{
    std::size_t need = static_cast<std::size_t>(width * height);
    if (need > g.capacity) {
        void *grown = std::realloc(g.points.get(), need);
        if (grown == nullptr)
            throw std::bad_alloc();
        (void)g.points.release();
        g.points.reset(static_cast<unsigned char *>(grown));
        g.capacity = need;
    }
    unsigned char *p = g.points.get();
    std::int64_t dx = g.x0 - x0, dz = g.z0 - z0;
    for (std::int64_t row = height - 1; row >= 0; --row) {
        unsigned char *to = p + row * width;
        std::int64_t old = row - dz;
        if (old < 0 || old >= g.height) {
            std::memset(to, 0, static_cast<std::size_t>(width));
            continue;
        }
        std::memmove(to + dx, p + old * g.width, static_cast<std::size_t>(g.width));
        std::memset(to, 0, static_cast<std::size_t>(dx));
        std::memset(to + dx + g.width, 0, static_cast<std::size_t>(width - dx - g.width));
    }
    g.x0 = x0;
    g.z0 = z0;
    g.width = width;
    g.height = height;
}

// The box of the points that hold a wall, into used_x0 .. used_z1 (an
// empty grid's is empty: x0 > x1), and, with `all`, the walls' extent
// and the columns and rows that the walls along x imply. Each row is
// looked at from its ends inwards only as far as its outermost walls.
void scan(world_grid &g, bool all)
{
    g.used_x0 = g.used_z0 = g.min_x = g.min_z = INT64_MAX;
    g.used_x1 = g.used_z1 = g.max_x = g.max_z = INT64_MIN;
    g.columns = g.rows = 0;
    const unsigned char *p = g.points.get();
    bool top_along_z = false;  // the highest row in use holds a wall along z
    for (std::int64_t row = 0; row < g.height; ++row, p += g.width) {
        std::int64_t first = 0, last = g.width - 1;
        while (first <= last && p[first] == 0)
            ++first;
        if (first > last)
            continue;
        while (p[last] == 0)
            --last;
        std::int64_t z = g.z0 + row;
        g.used_z0 = std::min(g.used_z0, z);
        g.used_z1 = z;
        g.used_x0 = std::min(g.used_x0, g.x0 + first);
        g.used_x1 = std::max(g.used_x1, g.x0 + last);
        if (!all)
            continue;
        // A wall along x ends one on in x, a wall along z one on in z: the
        // row's last point gives its largest x, its walls along z the
        // largest z; its last wall along x the columns.
        g.max_x = std::max(g.max_x, g.x0 + last + ((p[last] & 0xF) != 0 ? 1 : 0));
        top_along_z = false;
        for (std::int64_t i = first; i <= last && !top_along_z; ++i)
            top_along_z = (p[i] >> 4) != 0;
        std::int64_t along_x = last;
        while (along_x >= first && (p[along_x] & 0xF) == 0)
            --along_x;
        if (along_x >= first) {
            g.columns = std::max(g.columns, g.x0 + along_x);
            g.rows = z;
        }
    }
    if (all && g.used_x0 <= g.used_x1) {
        g.min_x = g.used_x0;
        g.min_z = g.used_z0;
        g.max_z = g.used_z1 + (top_along_z ? 1 : 0);
    }
}

// A box that holds the points in use and (x, z), with room on the sides
// that grew; false when the points in use and (x, z) alone span more
// than the limit.
bool grow(world_grid &g, std::int64_t x, std::int64_t z)
{
    bool empty = g.width == 0;
    // Coordinates near the ends of 64 bits cannot span a box at all.
    auto spans = [&](std::int64_t lo_x, std::int64_t hi_x, std::int64_t lo_z, std::int64_t hi_z) {
        return hi_x - lo_x >= 0 && hi_z - lo_z >= 0 && hi_x - lo_x < g.limit &&
               hi_z - lo_z < g.limit && (hi_x - lo_x + 1) * (hi_z - lo_z + 1) <= g.limit;
    };
    // The new box: the old one and the point, with room where it grew.
    std::int64_t bx0 = empty ? x : std::min(g.x0, x), bx1 = empty ? x : std::max(g.x0 + g.width - 1, x);
    std::int64_t bz0 = empty ? z : std::min(g.z0, z), bz1 = empty ? z : std::max(g.z0 + g.height - 1, z);
    if (!spans(bx0, bx1, bz0, bz1)) {
        // The box with its room is too large: judged on the points in use,
        // and if they and the point fit, the box starts again from them.
        scan(g, false);
        std::int64_t lo_x = std::min(g.used_x0, x), hi_x = std::max(g.used_x1, x);
        std::int64_t lo_z = std::min(g.used_z0, z), hi_z = std::max(g.used_z1, z);
        if (!spans(lo_x, hi_x, lo_z, hi_z))
            return false;
        bx0 = lo_x;
        bx1 = hi_x;
        bz0 = lo_z;
        bz1 = hi_z;
    }
    std::int64_t room_x = empty || x < g.x0 || x >= g.x0 + g.width ? room_for(bx1 - bx0 + 1) : 0;
    std::int64_t room_z = empty || z < g.z0 || z >= g.z0 + g.height ? room_for(bz1 - bz0 + 1) : 0;
    while ((room_x > 0 || room_z > 0) &&
           (bx1 - bx0 + 1 + room_x) * (bz1 - bz0 + 1 + room_z) > g.limit) {
        room_x /= 2;
        room_z /= 2;
    }
    if (!empty && x < g.x0)
        bx0 -= room_x;
    else
        bx1 += room_x;
    if (!empty && z < g.z0)
        bz0 -= room_z;
    else
        bz1 += room_z;
    if (empty) {
        g.x0 = bx0;
        g.z0 = bz0;
    } else if (bx0 > g.x0 || bz0 > g.z0 || bx1 < g.x0 + g.width - 1 || bz1 < g.z0 + g.height - 1) {
        // Starting again from the points in use: the old box is cut to
        // them first, which moves rows down, so it is done row by row
        // from the first.
        unsigned char *p = g.points.get();
        std::int64_t w = g.used_x1 - g.used_x0 + 1, h = g.used_z1 - g.used_z0 + 1;
        for (std::int64_t row = 0; row < h; ++row)
            std::memmove(p + row * w, p + (row + g.used_z0 - g.z0) * g.width + (g.used_x0 - g.x0),
                         static_cast<std::size_t>(w));
        g.x0 = g.used_x0;
        g.z0 = g.used_z0;
        g.width = w;
        g.height = h;
    }
    relayout(g, bx0, bz0, bx1 - bx0 + 1, bz1 - bz0 + 1);
    return true;
}

}  // namespace

void grid_start(world_grid &grid, std::int64_t max_walls, bool rising)
{
    grid.limit = grid_limit(max_walls);
    grid.given_up = false;
    grid.rising = rising;
    grid.waiting.clear();
    grid.waiting.shrink_to_fit();
    grid.waiting_x0 = grid.waiting_z0 = INT64_MAX;
    grid.waiting_x1 = grid.waiting_z1 = INT64_MIN;
    grid.x0 = grid.z0 = 0;
    grid.width = grid.height = 0;
    grid.points.reset();
    grid.capacity = 0;
    grid.used_x0 = grid.used_z0 = INT64_MAX;
    grid.used_x1 = grid.used_z1 = INT64_MIN;
    grid.min_x = grid.min_z = INT64_MAX;
    grid.max_x = grid.max_z = INT64_MIN;
    grid.distinct = 0;
    grid.repeated = grid.repeated_bottom = 0;
    grid.columns = grid.rows = 0;
}

namespace {

// The walls lie too far apart: nothing of them is kept, nor counted, so
// that it makes no difference how far the reading got before it knew.
void give_up(world_grid &grid)
{
    grid.given_up = true;
    grid.distinct = grid.repeated = grid.repeated_bottom = 0;
    grid.points.reset();
    grid.capacity = 0;
    grid.width = grid.height = 0;  // every later wall comes to grid_add_growing, and is refused
    grid.waiting.clear();
    grid.waiting.shrink_to_fit();
}

// Whether the points in use and the waiting walls span no more than the
// limit. The box of points stands in for the points in use, which it
// holds: the walls may wait longer, but the answer at the end is exact.
bool waiting_fit(world_grid &g, bool exact)
{
    if (exact)
        scan(g, false);
    else if (g.width != 0) {
        g.used_x0 = g.x0;
        g.used_x1 = g.x0 + g.width - 1;
        g.used_z0 = g.z0;
        g.used_z1 = g.z0 + g.height - 1;
    }
    std::int64_t x0 = std::min(g.used_x0, g.waiting_x0), x1 = std::max(g.used_x1, g.waiting_x1);
    std::int64_t z0 = std::min(g.used_z0, g.waiting_z0), z1 = std::max(g.used_z1, g.waiting_z1);
    if (x1 - x0 < 0 || z1 - z0 < 0 || x1 - x0 >= g.limit || z1 - z0 >= g.limit)
        return false;
    return (x1 - x0 + 1) * (z1 - z0 + 1) <= g.limit;
}

}  // namespace

void grid_add_growing(world_grid &grid, int orientation, std::int64_t x, std::int64_t z,
                      int texture)
{
    if (grid.given_up)
        return;
    if (grid.rising && !grid.waiting.empty()) {
        // Walls wait already: this one waits behind them, so that the
        // grid is the same whatever the order.
    } else if (grow(grid, x, z)) {
        grid_add(grid, orientation, x, z, texture);
        return;
    } else if (!grid.rising) {
        give_up(grid);
        return;
    }
    grid.waiting.push_back({x, z, orientation, texture});
    grid.waiting_x0 = std::min(grid.waiting_x0, x);
    grid.waiting_x1 = std::max(grid.waiting_x1, x);
    grid.waiting_z0 = std::min(grid.waiting_z0, z);
    grid.waiting_z1 = std::max(grid.waiting_z1, z);
}

void grid_raise(world_grid &grid, std::int64_t max_walls, bool last)
{
    grid.limit = grid_limit(max_walls);
    if (grid.given_up)
        return;
    if (grid.waiting.empty()) {
        // The limit may have stood higher while the file came: at its end
        // the points in use are judged on the file's own.
        if (last && grid.width != 0 && !waiting_fit(grid, true))
            give_up(grid);
        return;
    }
    if (!waiting_fit(grid, last))
        return;
    std::vector<waiting_wall> walls;
    walls.swap(grid.waiting);
    grid.waiting_x0 = grid.waiting_z0 = INT64_MAX;
    grid.waiting_x1 = grid.waiting_z1 = INT64_MIN;
    for (const waiting_wall &w : walls)
        grid_add(grid, w.orientation, w.x, w.z, w.texture);
}

void grid_finish(world_grid &grid)
{
    if (!grid.waiting.empty())
        give_up(grid);
    grid.rising = false;
    scan(grid, true);
}

void grid_textures(const world_grid &grid, std::int64_t walls[10])
{
    // Every nibble counted, without a branch; nibble 0 is no wall.
    std::int64_t nibbles[16] = {};
    const unsigned char *p = grid.points.get();
    std::size_t n = static_cast<std::size_t>(grid.width * grid.height);
    for (std::size_t i = 0; i < n; ++i) {
        ++nibbles[p[i] & 0xF];
        ++nibbles[p[i] >> 4];
    }
    for (int t = 0; t < 10; ++t)
        walls[t] = nibbles[t + 1];
}
