#include "world/read/check.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "world/read/reader_parallel.h"

namespace {

// The shortest wall record: a wall along z at the origin, 181 bytes.
constexpr std::int64_t SHORTEST_RECORD = 181;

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

// The walls that stand outside a maze of `columns` by `rows` cells: not
// its inner walls nor its borders. Only the part of the grid in use
// beyond the maze is looked at, which for maze's files is the far
// border's wall above the top.
std::int64_t walls_outside(const world_grid &g, std::int64_t columns, std::int64_t rows)
{
    std::int64_t outside = 0;
    auto count = [](unsigned char p, bool along_x, bool along_z) {
        return (along_x && (p & 0xF) != 0 ? 1 : 0) + (along_z && (p >> 4) != 0 ? 1 : 0);
    };
    for (std::int64_t z = g.used_z0; z <= g.used_z1; ++z) {
        bool maze_row = z >= 0 && z <= rows;
        for (std::int64_t x = g.used_x0; x <= g.used_x1; ++x) {
            if (maze_row && x >= 1 && x <= columns) {
                // Along z the row at z = rows is above the top; along x it
                // is the top border.
                if (z == rows)
                    outside += count(grid_point(g, x, z), false, true);
                x = columns;  // on to the far border's line
                continue;
            }
            unsigned char p = grid_point(g, x, z);
            if (maze_row && x == columns + 1)
                outside += count(p, true, z == rows);  // beyond it along x; above the top along z
            else
                outside += count(p, true, true);
        }
    }
    return outside;
}

// A cell that cannot be reached from cell 1,0 (column 1, row 0), the
// first in the picture's reading order (the highest row, then the highest
// column), found by a walk over the whole grid: asked only of a file
// already found split, so its memory (a bit a cell) is spent on no other.
void unreached_cell(const world_grid &g, std::int64_t columns, std::int64_t rows,
                    std::int64_t &column, std::int64_t &row)
{
    std::vector<bool> seen(static_cast<std::size_t>(columns * rows));
    std::vector<std::int64_t> left{0};
    seen[0] = true;
    auto open = [&](int orientation, std::int64_t x, std::int64_t z) {
        return grid_wall(g, orientation, x, z) < 0;
    };
    while (!left.empty()) {
        std::int64_t cell = left.back();
        left.pop_back();
        std::int64_t x = cell % columns + 1, z = cell / columns;
        auto go = [&](bool can, std::int64_t next) {
            if (can && !seen[static_cast<std::size_t>(next)]) {
                seen[static_cast<std::size_t>(next)] = true;
                left.push_back(next);
            }
        };
        go(z + 1 < rows && open(ALONG_X, x, z + 1), cell + columns);
        go(z > 0 && open(ALONG_X, x, z), cell - columns);
        go(x < columns && open(ALONG_Z, x + 1, z), cell + 1);
        go(x > 1 && open(ALONG_Z, x, z), cell - 1);
    }
    for (std::int64_t cell = columns * rows - 1; cell >= 0; --cell)
        if (!seen[static_cast<std::size_t>(cell)]) {
            column = cell % columns + 1;
            row = cell / columns;
            return;
        }
}

void maze_problem(world_reader &reader, world_summary &summary, const char *detail)
{
    summary.perfect = false;
    reader_error(reader, 0, RULE_PERFECT_MAZE, detail);
}

// The walls as standing walls of a grid of cells, the borders complete,
// and the open inner walls joining every cell to every other: exactly
// once with `perfect_only`, else the loops they close counted.
void check_maze(world_reader &reader, world_summary &summary, bool perfect_only)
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
                            static_cast<long long>(columns) + 1, static_cast<long long>(rows),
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
    // The labels are two rows' worth, the rows taking the halves in turn:
    // cell x of row z is label (z % 2) n + x - 1. A set's root is always
    // a label of the newest row in it, and a row's labels only ever point
    // at labels of their own row, so once a row is read the half of the
    // row below it may be given to the next row, nothing pointing there.
    std::size_t n = static_cast<std::size_t>(columns);
    std::vector<std::int32_t> parent(2 * n);
    std::int64_t joined = 0;
    std::int64_t loops = 0;
    // A join within one set closes a loop: counted, or with perfect_only
    // the first such wall said.
    auto join = [&](std::int32_t a, std::int32_t b, std::int32_t row_first, std::int64_t x,
                    std::int64_t z) {
        std::int32_t ra = find(parent, a), rb = find(parent, b);
        if (ra == rb) {
            ++loops;
            if (!perfect_only)
                return true;
            (void)std::snprintf(detail, sizeof detail,
                                "the open wall at x = %lld, z = %lld makes a second path between "
                                "two cells",
                                static_cast<long long>(x), static_cast<long long>(z));
            return false;
        }
        if (static_cast<std::uint32_t>(rb - row_first) < static_cast<std::uint32_t>(n))
            std::swap(ra, rb);  // the root of the row being read wins
        parent[static_cast<std::size_t>(rb)] = ra;
        ++joined;
        return true;
    };
    for (std::int64_t z = 0; z < rows; ++z) {
        const unsigned char *row = &grid_point(g, 1, z) - 1;  // row[x]: the point (x, z)
        auto first = static_cast<std::int32_t>(z % 2 == 0 ? 0 : n);
        auto below_first = static_cast<std::int32_t>(z % 2 == 0 ? n : 0);
        for (std::size_t i = 0; i < n; ++i)
            parent[static_cast<std::size_t>(first) + i] = first + static_cast<std::int32_t>(i);
        for (std::int64_t x = 1; x <= columns; ++x) {
            std::int32_t cell = first + static_cast<std::int32_t>(x - 1);
            unsigned char point = row[x];
            if (z >= 1 && (point & 0xF) == 0 &&
                !join(cell, below_first + static_cast<std::int32_t>(x - 1), first, x, z)) {
                maze_problem(reader, summary, detail);
                return;
            }
            if (x >= 2 && (point >> 4) == 0 && !join(cell, cell - 1, first, x, z)) {
                maze_problem(reader, summary, detail);
                return;
            }
        }
    }
    if (joined != columns * rows - 1) {
        std::int64_t column = 0, row = 0;
        unreached_cell(g, columns, rows, column, row);
        (void)std::snprintf(detail, sizeof detail,
                            "the walls split the %lld cells into %lld parts with no path between "
                            "them: cell %lld,%lld cannot be reached from cell 1,0",
                            static_cast<long long>(columns) * rows,
                            static_cast<long long>(columns * rows - joined),
                            static_cast<long long>(column), static_cast<long long>(row));
        if (perfect_only)
            maze_problem(reader, summary, detail);
        else
            reader_error(reader, 0, RULE_REACHABLE, detail);
        return;
    }
    summary.outside = walls_outside(g, columns, rows);
    summary.above_top = z_wall(columns + 1, rows) ? 1 : 0;
    summary.connected = true;
    summary.loops = loops;
    summary.perfect = loops == 0;
}

// What a check keeps of a wall the reader has read.
inline void take_wall(world_summary &summary, const world_wall &wall, bool keep_off_grid)
{
    summary.along_x += wall.orientation;
    ++summary.textures[wall.texture];
    if (wall.marker == 1 && !summary.marked_found) {
        summary.marked_found = true;
        summary.marked = record_of(wall);
    }
    if (wall.on_grid) {
        // A wall along z is named by its lower end, as maze names it.
        grid_add(summary.grid, wall.orientation, wall.grid_x, wall.grid_z, wall.texture);
        return;
    }
    summary.on_grid = false;
    if (keep_off_grid)
        summary.off_grid.push_back({wall.x, wall.z, static_cast<std::int8_t>(wall.orientation),
                                    static_cast<std::int8_t>(wall.texture), wall.marker == 1});
}

// The walls of a file of known size, from where the reader stands. In a
// function of its own, the loop that takes most of a check's time is
// compiled as tight as it can be, whatever else check_world holds.
[[gnu::noinline]] void take_the_rest(world_reader &reader, world_summary &summary, bool keep_off_grid)
{
    world_wall wall{};
    while (read_wall(reader, wall))
        take_wall(summary, wall, keep_off_grid);
}

// A large file's first wall, and then the walls that its threads read,
// put in place in the file's order; the reader then stands where they
// ended, or where it stood, for a file not worth the threads. Apart from check_world, whose own loop stays as small as a
// file read on one thread needs.
[[gnu::noinline]] void take_from_threads(world_reader &reader, world_summary &summary,
                                         std::int64_t size, bool keep_off_grid)
{
    world_wall first{};
    if (!parallel_wanted(reader, size) || !read_wall(reader, first))
        return;
    take_wall(summary, first, keep_off_grid);
    struct ender {
        void operator()(parallel_reading *p) const { parallel_end(p); }
    };
    std::unique_ptr<parallel_reading, ender> many(parallel_start(reader, size));
    parallel_chunk chunk;
    while (many != nullptr && parallel_next(many.get(), reader, chunk)) {
        summary.along_x += chunk.along_x;
        for (int t = 0; t < 10; ++t)
            summary.textures[t] += chunk.textures[t];
        if (chunk.marked_found && !summary.marked_found) {
            summary.marked_found = true;
            summary.marked = record_of(chunk.marked);
        }
        for (std::size_t i = 0; i < chunk.count; ++i) {
            const placed_wall &w = chunk.walls[i];
            grid_add(summary.grid, w.orientation, w.x, w.z, w.texture);
        }
    }
}

}  // namespace

std::int64_t most_walls(std::int64_t size)
{
    return size / SHORTEST_RECORD + 1;
}

std::int64_t walls_so_far(std::int64_t bytes_read, std::int64_t header_count)
{
    // A maze's file starts with its four borders, which span the whole
    // grid: by its bytes alone, half its walls would wait. The header's
    // count is taken at its word as far as the bytes read would hold the
    // grid's points a byte each (its points are twice the walls), which a
    // maze's reaches within its first hundredth; at the end the grid is
    // judged on the file's own size, as a file of known size is.
    std::int64_t promised = header_count > 0 ? std::min(header_count / 2, bytes_read / 2) : 0;
    return std::max(most_walls(bytes_read), promised);
}

bool check_world(world_reader &reader, world_summary &summary, std::int64_t size,
                 bool keep_off_grid, bool perfect_only)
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
    summary.perfect = summary.connected = false;
    summary.loops = 0;
    summary.off_grid.clear();
    summary.off_grid.shrink_to_fit();
    try {
        // A file read as it comes holds as many walls as its bytes so far can.
        bool rising = size < 0;
        std::int64_t counted = 0;
        grid_start(summary.grid, most_walls(rising ? 0 : size), rising);
        world_wall wall{};
        // A large file is read on several threads once its first record
        // is read; what they do not read, the reader reads itself.
        if (!rising) {
            take_from_threads(reader, summary, size, keep_off_grid);
            take_the_rest(reader, summary, keep_off_grid);
        }
        // A file whose limit rises as it comes.
        while (rising && read_wall(reader, wall)) {
            if (reader.bytes_read != counted) {
                counted = reader.bytes_read;
                grid_raise(summary.grid, walls_so_far(counted, reader.header_count));
            }
            take_wall(summary, wall, keep_off_grid);
        }
        summary.walls = reader.walls;
        if (reader.read_error != 0)
            return false;
        if (rising)
            grid_raise(summary.grid, most_walls(reader.bytes_read), true);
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
            check_maze(reader, summary, perfect_only);
        else if (!summary.on_grid && reader.errors == 0 && summary.grid.given_up)
            // Walls off the grid are drawn as they are, those on it from
            // the grid: without one, no command can draw the file.
            maze_problem(reader, summary,
                         "the walls on the unit grid lie too far apart to draw: the file holds too few "
                         "walls for the space they span");
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}
