#include "world/check.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <numeric>
#include <vector>

namespace {

// The shortest wall record: a wall along z at the origin, 181 bytes.
constexpr std::int64_t SHORTEST_RECORD = 181;

bool whole(std::int64_t tenths)
{
    return tenths % 10 == 0;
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
void check_maze(world_reader &reader, world_summary &summary)
{
    const world_grid &g = summary.grid;
    char detail[200];
    if (g.given_up) {
        maze_problem(reader, summary,
                     "the walls lie too far apart to enclose a grid of cells: the file holds too "
                     "few walls for the space they span");
        return;
    }
    std::int64_t columns = g.columns, rows = g.rows;
    summary.columns = columns;
    summary.rows = rows;
    if (columns < 1 || rows < 1 || columns * rows > g.limit) {
        maze_problem(reader, summary, "the walls along x imply no grid of cells");
        return;
    }
    auto x_wall = [&](std::int64_t x, std::int64_t z) { return grid_wall(g, 1, x, z) >= 0; };
    auto z_wall = [&](std::int64_t x, std::int64_t z) { return grid_wall(g, 0, x, z) >= 0; };
    for (std::int64_t x = 1; x <= columns; ++x)
        if (!x_wall(x, 0) || !x_wall(x, rows)) {
            (void)std::snprintf(detail, sizeof detail, "the %s border has no wall at x = %lld",
                                x_wall(x, 0) ? "top" : "bottom", static_cast<long long>(x));
            maze_problem(reader, summary, detail);
            return;
        }
    for (std::int64_t z = 0; z < rows; ++z)
        if (!z_wall(1, z) || !z_wall(columns + 1, z)) {
            (void)std::snprintf(detail, sizeof detail, "the %s border has no wall at z = %lld",
                                z_wall(1, z) ? "far" : "near", static_cast<long long>(z));
            maze_problem(reader, summary, detail);
            return;
        }
    // The borders stand, so the box holds every point from (1, 0) to
    // (columns + 1, rows): the grid is read row by row from here on.
    auto row_of = [&](std::int64_t z) {
        return g.points.data() + static_cast<std::size_t>((z - g.z0) * g.width + (1 - g.x0)) - 1;
    };
    // Cell (x, z), x = 1..columns, z = 0..rows - 1, is number z * columns + x - 1.
    std::vector<std::int32_t> parent(static_cast<std::size_t>(columns * rows));
    std::iota(parent.begin(), parent.end(), 0);
    std::int64_t joined = 0, inside = 0;
    auto join = [&](std::int64_t a, std::int64_t b, std::int64_t x, std::int64_t z) {
        std::int64_t ra = find(parent, a);
        std::int64_t rb = find(parent, b);
        if (ra == rb) {
            (void)std::snprintf(detail, sizeof detail,
                                "the open wall at x = %lld, z = %lld makes a second path between "
                                "two cells",
                                static_cast<long long>(x), static_cast<long long>(z));
            return false;
        }
        parent[static_cast<std::size_t>(ra)] = static_cast<std::int32_t>(rb);
        ++joined;
        return true;
    };
    for (std::int64_t z = 0; z < rows; ++z) {
        const unsigned char *row = row_of(z);  // row[x]: the point (x, z)
        for (std::int64_t x = 1; x <= columns; ++x) {
            std::int64_t cell = z * columns + x - 1;
            bool wall_below = (row[x] & 0xF) != 0, wall_beside = (row[x] >> 4) != 0;
            inside += (wall_below ? 1 : 0) + (wall_beside ? 1 : 0);
            if (z >= 1 && !wall_below && !join(cell, cell - columns, x, z)) {
                maze_problem(reader, summary, detail);
                return;
            }
            if (x >= 2 && !wall_beside && !join(cell, cell - 1, x, z)) {
                maze_problem(reader, summary, detail);
                return;
            }
        }
        inside += (row[columns + 1] >> 4) != 0 ? 1 : 0;  // the far border
    }
    inside += columns;  // the top border, complete
    if (joined != columns * rows - 1) {
        (void)std::snprintf(detail, sizeof detail,
                            "the walls split the %lld cells into %lld parts with no path between "
                            "them",
                            static_cast<long long>(columns) * rows,
                            static_cast<long long>(columns * rows - joined));
        maze_problem(reader, summary, detail);
        return;
    }
    summary.outside = g.distinct - inside;
    summary.above_top = z_wall(columns + 1, rows) ? 1 : 0;
    summary.perfect = true;
}

}  // namespace

std::int64_t most_walls(std::int64_t size)
{
    return size / SHORTEST_RECORD + 1;
}

bool check_world(world_reader &reader, world_summary &summary, std::int64_t size)
{
    summary.walls = summary.along_x = 0;
    std::fill(std::begin(summary.textures), std::end(summary.textures), 0);
    summary.marked_found = false;
    summary.marked = world_record{};
    summary.on_grid = true;
    summary.maze_checked = false;
    summary.columns = summary.rows = 0;
    summary.written_twice = summary.bottom_twice = 0;
    summary.outside = summary.above_top = 0;
    summary.perfect = false;
    try {
        grid_start(summary.grid, most_walls(size));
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
            if (!whole(start.x) || !whole(start.z)) {
                summary.on_grid = false;
            } else if (summary.on_grid) {
                // A wall along z is named by its lower end, as maze names it.
                std::int64_t x = start.x / 10, z = std::min(start.z, end.z) / 10;
                if (!grid_add(summary.grid, record.orientation, x, z, record.texture) &&
                    !summary.grid.given_up) {
                    ++summary.written_twice;
                    if (record.orientation == ALONG_X && z == 0)
                        ++summary.bottom_twice;
                }
            }
        }
        if (reader.read_error != 0)
            return false;
        if (reader.marked != 1 && !reader.not_world) {
            char detail[80];
            (void)std::snprintf(detail, sizeof detail, "%lld walls are marked, not one",
                                static_cast<long long>(reader.marked));
            reader_error(reader, 0, RULE_ONE_MARKED, detail);
        }
        summary.maze_checked = summary.on_grid && reader.errors == 0;
        if (summary.maze_checked)
            check_maze(reader, summary);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}
