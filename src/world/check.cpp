#include "world/check.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

namespace {

// The shortest wall record: a wall along z at the origin, 181 bytes.
constexpr std::int64_t SHORTEST_RECORD = 181;

bool whole(std::int64_t tenths)
{
    return tenths % 10 == 0;
}

// The sets of cells joined so far, as a union-find over two rows' worth
// of labels: those of the row below (0 to columns - 1) and of the row
// being read (columns to 2 columns - 1). Memory follows a row.
std::int32_t find(std::vector<std::int32_t> &parent, std::int32_t label)
{
    while (parent[static_cast<std::size_t>(label)] != label) {
        std::size_t at = static_cast<std::size_t>(label);
        parent[at] = parent[static_cast<std::size_t>(parent[at])];
        label = parent[at];
    }
    return label;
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
    if (columns < 1 || rows < 1 || columns > g.limit || rows > g.limit ||
        columns * rows > g.limit) {
        maze_problem(reader, summary, "the walls along x imply no grid of cells");
        return;
    }
    auto x_wall = [&](std::int64_t x, std::int64_t z) { return grid_wall(g, 1, x, z) >= 0; };
    auto z_wall = [&](std::int64_t x, std::int64_t z) { return grid_wall(g, 0, x, z) >= 0; };
    // The maze is the one the walls along x span; a wall out of place
    // makes it larger than the user thinks, so its size is said too.
    auto no_border = [&](const char *border, char axis, std::int64_t at) {
        (void)std::snprintf(detail, sizeof detail,
                            "the walls along x span a maze of %lld by %lld cells, to x = %lld and "
                            "z = %lld, whose %s border has no wall at %c = %lld",
                            static_cast<long long>(columns), static_cast<long long>(rows),
                            static_cast<long long>(columns + 1), static_cast<long long>(rows),
                            border, axis, static_cast<long long>(at));
        maze_problem(reader, summary, detail);
    };
    for (std::int64_t x = 1; x <= columns; ++x)
        if (!x_wall(x, 0) || !x_wall(x, rows)) {
            no_border(x_wall(x, 0) ? "top" : "bottom", 'x', x);
            return;
        }
    for (std::int64_t z = 0; z < rows; ++z)
        if (!z_wall(1, z) || !z_wall(columns + 1, z)) {
            no_border(z_wall(1, z) ? "far" : "near", 'z', z);
            return;
        }
    // The borders stand, so the box holds every point from (1, 0) to
    // (columns + 1, rows): the grid is read row by row from here on, and
    // the cells joined through open walls are followed a row at a time.
    // In a forest the parts are the cells less the joins, so the maze is
    // perfect when no join closes a loop and the joins are one fewer than
    // the cells.
    std::size_t n = static_cast<std::size_t>(columns);
    std::vector<std::int32_t> parent(2 * n), below(n), roots(2 * n);
    std::int64_t joined = 0, inside = 0;
    auto join = [&](std::int32_t a, std::int32_t b, std::int64_t x, std::int64_t z) {
        std::int32_t ra = find(parent, a), rb = find(parent, b);
        if (ra == rb) {
            (void)std::snprintf(detail, sizeof detail,
                                "the open wall at x = %lld, z = %lld makes a second path between "
                                "two cells",
                                static_cast<long long>(x), static_cast<long long>(z));
            return false;
        }
        parent[static_cast<std::size_t>(ra)] = rb;
        ++joined;
        return true;
    };
    for (std::int64_t z = 0; z < rows; ++z) {
        const unsigned char *row = &grid_point(g, 1, z) - 1;  // row[x]: the point (x, z)
        for (std::size_t i = 0; i < n; ++i) {
            parent[i] = static_cast<std::int32_t>(i);  // the sets of the row below
            parent[n + i] = static_cast<std::int32_t>(n + i);
        }
        for (std::int64_t x = 1; x <= columns; ++x) {
            auto cell = static_cast<std::int32_t>(n) + static_cast<std::int32_t>(x - 1);
            bool wall_below = (row[x] & 0xF) != 0, wall_beside = (row[x] >> 4) != 0;
            inside += (wall_below ? 1 : 0) + (wall_beside ? 1 : 0);
            if (z >= 1 && !wall_below && !join(cell, below[static_cast<std::size_t>(x - 1)], x, z)) {
                maze_problem(reader, summary, detail);
                return;
            }
            if (x >= 2 && !wall_beside && !join(cell, cell - 1, x, z)) {
                maze_problem(reader, summary, detail);
                return;
            }
        }
        inside += (row[columns + 1] >> 4) != 0 ? 1 : 0;  // the far border
        // This row's sets, numbered afresh from 0 by their first cell, for
        // the next row to join.
        std::fill(roots.begin(), roots.end(), -1);
        std::int32_t next = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::int32_t &r = roots[static_cast<std::size_t>(find(parent, static_cast<std::int32_t>(n + i)))];
            if (r < 0)
                r = next++;
            below[i] = r;
        }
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

bool check_world(world_reader &reader, world_summary &summary, std::int64_t size,
                 bool keep_off_grid)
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
    summary.off_grid.clear();
    summary.off_grid.shrink_to_fit();
    try {
        // A file read as it comes holds as many walls as its bytes so far can.
        bool rising = size < 0;
        std::int64_t counted = 0;
        grid_start(summary.grid, most_walls(rising ? 0 : size), rising);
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
            if (rising && reader.bytes_read != counted) {
                counted = reader.bytes_read;
                grid_raise(summary.grid, most_walls(counted));
            }
            const world_vertex &start = record.corners[0];
            const world_vertex &end = record.corners[2];
            if (!whole(start.x) || !whole(start.z)) {
                summary.on_grid = false;
                if (keep_off_grid)
                    summary.off_grid.push_back({start.x, start.z,
                                                static_cast<std::int8_t>(record.orientation),
                                                static_cast<std::int8_t>(record.texture),
                                                record.marker == 1});
            } else {
                // A wall along z is named by its lower end, as maze names it.
                std::int64_t x = start.x / 10, z = std::min(start.z, end.z) / 10;
                grid_add(summary.grid, record.orientation, x, z, record.texture);
            }
        }
        if (reader.read_error != 0)
            return false;
        if (rising)
            grid_raise(summary.grid, most_walls(reader.bytes_read));
        grid_finish(summary.grid);
        summary.written_twice = summary.grid.repeated;
        summary.bottom_twice = summary.grid.repeated_bottom;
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
