// The floor under a model's walls, as the page draws it: a maze's floor
// is its cells' (the far border's wall above the top stands beyond it, as
// in the page); a file that is no maze has one under every corner of its
// walls. Its image of two cells by two repeats from the even corner of
// the cells at or below the floor's, so that a cell's shade is that of
// its x + z. Everything in tenths, as the walls' corners are read.
#pragma once

#include <algorithm>
#include <cstdint>

#include "world/read/check.h"

struct floor_square {
    bool any;                       // there are walls to stand it under
    std::int64_t x0, z0, x1, z1;    // its corners
    std::int64_t even_x, even_z;    // where its image repeats from
};

inline floor_square floor_under(const world_summary &s)
{
    floor_square f{s.grid.distinct > 0, 0, 0, 0, 0, 0, 0};
    const world_grid &g = s.grid;
    if (f.any)
        f = {true, g.min_x * 10, g.min_z * 10, g.max_x * 10, g.max_z * 10, 0, 0};
    for (const off_grid_wall &w : s.off_grid) {
        // A wall off the grid: from its start along x, or down along z.
        const std::int64_t xs[2] = {w.x, w.orientation == ALONG_X ? w.x + 10 : w.x};
        const std::int64_t zs[2] = {w.z, w.orientation == ALONG_X ? w.z : w.z - 10};
        for (int k = 0; k < 2; ++k) {
            f.x0 = f.any ? std::min(f.x0, xs[k]) : xs[k], f.x1 = f.any ? std::max(f.x1, xs[k]) : xs[k];
            f.z0 = f.any ? std::min(f.z0, zs[k]) : zs[k], f.z1 = f.any ? std::max(f.z1, zs[k]) : zs[k];
            f.any = true;
        }
    }
    if (s.maze_checked)
        f.x0 = 10, f.x1 = (s.columns + 1) * 10, f.z0 = 0, f.z1 = s.rows * 10;
    auto even_below = [](std::int64_t tenths) {
        std::int64_t whole = tenths >= 0 ? tenths / 10 : -((-tenths + 9) / 10);
        return (whole - (((whole % 2) + 2) % 2)) * 10;
    };
    f.even_x = even_below(f.x0);
    f.even_z = even_below(f.z0);
    return f;
}
