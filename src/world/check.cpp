#include "world/check.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <numeric>
#include <vector>

namespace {

struct grid_wall {
    std::int32_t x, z;
    std::int32_t orientation;
    bool operator<(const grid_wall &o) const
    {
        return orientation != o.orientation ? orientation < o.orientation
               : x != o.x                   ? x < o.x
                                            : z < o.z;
    }
    bool operator==(const grid_wall &o) const
    {
        return orientation == o.orientation && x == o.x && z == o.z;
    }
};

bool whole(std::int64_t tenths)
{
    return tenths % 10 == 0 && tenths / 10 >= INT32_MIN && tenths / 10 <= INT32_MAX;
}

std::int64_t find(std::vector<std::int32_t> &parent, std::int64_t cell)
{
    while (parent[static_cast<std::size_t>(cell)] != cell) {
        std::size_t at = static_cast<std::size_t>(cell);
        parent[at] = parent[static_cast<std::size_t>(parent[at])];
        cell = parent[at];
    }
    return cell;
}

void maze_problem(world_reader &reader, world_summary &summary, const char *detail)
{
    summary.perfect = false;
    reader_error(reader, 0, RULE_PERFECT_MAZE, detail);
}

// The walls as standing walls of a grid of cells, the borders complete,
// and the open inner walls joining every cell to every other exactly once.
void check_maze(world_reader &reader, world_summary &summary, std::vector<grid_wall> &walls)
{
    std::int64_t columns = 0, rows = 0;
    for (const grid_wall &w : walls)
        if (w.orientation == ALONG_X) {
            columns = std::max<std::int64_t>(columns, w.x);
            rows = std::max<std::int64_t>(rows, w.z);
        }
    summary.columns = columns;
    summary.rows = rows;
    char detail[200];
    if (columns < 1 || rows < 1 || columns * rows > std::int64_t{1} << 31) {
        maze_problem(reader, summary, "the walls along x imply no grid of cells");
        return;
    }
    std::sort(walls.begin(), walls.end());
    std::size_t c = static_cast<std::size_t>(columns), r = static_cast<std::size_t>(rows);
    // Standing walls: along x at z = 0..rows, x = 1..columns; along z at
    // x = 1..columns + 1, z = 0..rows - 1.
    std::vector<unsigned char> along_x(c * (r + 1), 0), along_z((c + 1) * r, 0);
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const grid_wall &w = walls[i];
        if (i > 0 && w == walls[i - 1]) {
            ++summary.written_twice;
            if (w.orientation == ALONG_X && w.z == 0)
                ++summary.bottom_twice;
            continue;
        }
        if (w.orientation == ALONG_X && w.x >= 1 && w.x <= columns && w.z >= 0 && w.z <= rows) {
            along_x[static_cast<std::size_t>(w.z) * c + static_cast<std::size_t>(w.x - 1)] = 1;
        } else if (w.orientation == ALONG_Z && w.x >= 1 && w.x <= columns + 1 && w.z >= 0 &&
                   w.z < rows) {
            along_z[static_cast<std::size_t>(w.z) * (c + 1) + static_cast<std::size_t>(w.x - 1)] = 1;
        } else {
            ++summary.outside;
            if (w.orientation == ALONG_Z && w.x == columns + 1 && w.z == rows)
                ++summary.above_top;
        }
    }
    auto x_wall = [&](std::size_t x, std::size_t z) { return along_x[z * c + x - 1] != 0; };
    auto z_wall = [&](std::size_t x, std::size_t z) { return along_z[z * (c + 1) + x - 1] != 0; };
    for (std::size_t x = 1; x <= c; ++x)
        if (!x_wall(x, 0) || !x_wall(x, r)) {
            (void)std::snprintf(detail, sizeof detail, "the %s border has no wall at x = %zu",
                          x_wall(x, 0) ? "top" : "bottom", x);
            maze_problem(reader, summary, detail);
            return;
        }
    for (std::size_t z = 0; z < r; ++z)
        if (!z_wall(1, z) || !z_wall(c + 1, z)) {
            (void)std::snprintf(detail, sizeof detail, "the %s border has no wall at z = %zu",
                          z_wall(1, z) ? "far" : "near", z);
            maze_problem(reader, summary, detail);
            return;
        }
    // Cell (x, z), x = 1..columns, z = 0..rows - 1, is number z * columns + x - 1.
    std::vector<std::int32_t> parent(c * r);
    std::iota(parent.begin(), parent.end(), 0);
    std::int64_t joined = 0;
    auto join = [&](std::size_t a, std::size_t b, std::size_t x, std::size_t z) {
        std::int64_t ra = find(parent, static_cast<std::int64_t>(a));
        std::int64_t rb = find(parent, static_cast<std::int64_t>(b));
        if (ra == rb) {
            (void)std::snprintf(detail, sizeof detail,
                          "the open wall at x = %zu, z = %zu makes a second path between two "
                          "cells",
                          x, z);
            return false;
        }
        parent[static_cast<std::size_t>(ra)] = static_cast<std::int32_t>(rb);
        ++joined;
        return true;
    };
    for (std::size_t z = 0; z < r; ++z)
        for (std::size_t x = 1; x <= c; ++x) {
            std::size_t cell = z * c + x - 1;
            if (z >= 1 && !x_wall(x, z) && !join(cell, cell - c, x, z)) {
                maze_problem(reader, summary, detail);
                return;
            }
            if (x >= 2 && !z_wall(x, z) && !join(cell, cell - 1, x, z)) {
                maze_problem(reader, summary, detail);
                return;
            }
        }
    if (joined != columns * rows - 1) {
        (void)std::snprintf(detail, sizeof detail,
                      "the walls split the %lld cells into %lld parts with no path between them",
                      static_cast<long long>(columns) * rows,
                      static_cast<long long>(columns) * rows - joined);
        maze_problem(reader, summary, detail);
        return;
    }
    summary.perfect = true;
}

}  // namespace

bool check_world(world_reader &reader, world_summary &summary)
{
    summary = world_summary{};
    summary.on_grid = true;
    try {
        std::vector<grid_wall> walls;
        world_record record;
        while (read_record(reader, record)) {
            ++summary.walls;
            if (record.orientation == ALONG_X)
                ++summary.along_x;
            ++summary.textures[record.texture];
            if (record.marker == 1 && !summary.marked_found) {
                summary.marked_found = true;
                summary.marked = record;
            }
            const world_vertex &start = record.corners[0];
            const world_vertex &end = record.corners[2];
            if (!whole(start.x) || !whole(start.z) || !whole(end.x) || !whole(end.z)) {
                summary.on_grid = false;
            } else if (summary.on_grid) {
                // A wall along z is named by its lower end, as maze names it.
                auto x = static_cast<std::int32_t>(start.x / 10);
                auto z = static_cast<std::int32_t>(std::min(start.z, end.z) / 10);
                walls.push_back({x, z, record.orientation});
            }
        }
        if (reader.read_error != 0)
            return false;
        if (reader.marked != 1) {
            char detail[80];
            (void)std::snprintf(detail, sizeof detail, "%lld walls are marked, not one",
                          static_cast<long long>(reader.marked));
            reader_error(reader, 0, RULE_ONE_MARKED, detail);
        }
        summary.maze_checked = summary.on_grid && reader.errors == 0;
        if (summary.maze_checked)
            check_maze(reader, summary, walls);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}
