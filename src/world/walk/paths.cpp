#include "world/walk/paths.h"

const char *maze_of(const world_summary &s, maze_cells &m)
{
    if (!s.on_grid)
        return "the walls are not all on the unit grid: there is no maze to walk";
    if (!s.maze_checked || !s.perfect)
        return "the walls enclose no perfect maze";
    m.grid = &s.grid;
    m.columns = s.columns;
    m.rows = s.rows;
    // The marked wall on the border, and the one cell inside it.
    std::int64_t x = s.marked.corners[0].x / 10;
    std::int64_t z = (s.marked.corners[0].z < s.marked.corners[2].z ? s.marked.corners[0].z
                                                                      : s.marked.corners[2].z) /
                     10;
    m.marked_orientation = s.marked.orientation;
    m.marked_x = x;
    m.marked_z = z;
    if (s.marked.orientation == ALONG_X && x >= 1 && x <= m.columns && (z == 0 || z == m.rows))
        m.exit = cell_number(m, x, z == 0 ? 0 : m.rows - 1);
    else if (s.marked.orientation == ALONG_Z && z >= 0 && z < m.rows && (x == 1 || x == m.columns + 1))
        m.exit = cell_number(m, x == 1 ? 1 : m.columns, z);
    else
        return "the marked wall is not on the border";
    return nullptr;
}

namespace {

// Whether the side of cell (x, z) that `d` names is open, inside the maze.
inline bool open_towards(const maze_cells &m, std::int64_t x, std::int64_t z, unsigned d)
{
    const world_grid &g = *m.grid;
    switch (d) {
    case STEP_N:
        return z + 1 < m.rows && (grid_point(g, x, z + 1) & 0xF) == 0;
    case STEP_S:
        return z > 0 && (grid_point(g, x, z) & 0xF) == 0;
    case STEP_W:
        return x < m.columns && (grid_point(g, x + 1, z) >> 4) == 0;
    default:
        return x > 1 && (grid_point(g, x, z) >> 4) == 0;
    }
}

const std::int64_t STEP_X[4] = {0, 0, 1, -1}, STEP_Z[4] = {1, -1, 0, 0};

}  // namespace

void walk_from(const maze_cells &m, std::int64_t root, maze_walk &walk)
{
    walk.toward.assign(static_cast<std::size_t>(m.columns * m.rows), 0);
    unsigned char *toward = walk.toward.data();
    walk.root = walk.farthest = root;
    walk.farthest_steps = 0;
    toward[root] = AT_ROOT;
    std::int64_t cell = root, x = column_of(m, root), z = row_of(m, root), steps = 0;
    unsigned d = 0;  // the next side of `cell` to try
    for (;;) {
        // Out through the next open side that is not the way back.
        for (; d < 4; ++d)
            if (d != toward[cell] && open_towards(m, x, z, d))
                break;
        if (d < 4) {
            x += STEP_X[d];
            z += STEP_Z[d];
            cell += STEP_X[d] + STEP_Z[d] * m.columns;
            toward[cell] = static_cast<unsigned char>(d ^ 1);
            ++steps;
            if (steps > walk.farthest_steps || (steps == walk.farthest_steps && cell > walk.farthest)) {
                walk.farthest_steps = steps;
                walk.farthest = cell;
            }
            d = 0;
            continue;
        }
        // Every side tried: back, to the parent's next side.
        if (cell == root)
            return;
        unsigned back = toward[cell];
        x += STEP_X[back];
        z += STEP_Z[back];
        cell += STEP_X[back] + STEP_Z[back] * m.columns;
        --steps;
        d = (back ^ 1) + 1;
    }
}

std::int64_t next_on_way(const maze_cells &m, const maze_walk &walk, std::int64_t cell)
{
    unsigned d = walk.toward[static_cast<std::size_t>(cell)] & 7u;
    if (d == AT_ROOT)
        return -1;
    return cell + STEP_X[d] + STEP_Z[d] * m.columns;
}

std::int64_t way_length(const maze_cells &m, const maze_walk &walk, std::int64_t start)
{
    std::int64_t n = 1;
    for (std::int64_t c = start; (c = next_on_way(m, walk, c)) >= 0;)
        ++n;
    return n;
}

void mark_way(const maze_cells &m, maze_walk &walk, std::int64_t start)
{
    for (std::int64_t c = start; c >= 0; c = next_on_way(m, walk, c))
        walk.toward[static_cast<std::size_t>(c)] |= ON_WAY;
}

void figures_of(const maze_cells &m, maze_figures &f)
{
    f = maze_figures{};
    f.cells = m.columns * m.rows;
    // Openings a cell: the sides open within the maze, counted a row at a time.
    std::int64_t counts[5] = {};
    for (std::int64_t z = 0; z < m.rows; ++z)
        for (std::int64_t x = 1; x <= m.columns; ++x) {
            int n = 0;
            for (unsigned d = 0; d < 4; ++d)
                n += open_towards(m, x, z, d) ? 1 : 0;
            ++counts[n];
        }
    f.dead_ends = counts[1];
    f.corridors = counts[2];
    f.junctions = counts[3];
    f.crossroads = counts[4];
    maze_walk walk{};
    // The default way out: from the cell farthest from the exit.
    walk_from(m, m.exit, walk);
    f.solution_length = walk.farthest_steps + 1;
    // The longest path of a tree: the cell farthest from any cell is one
    // of its ends, and the cell farthest from that the other.
    f.longest_from = walk.farthest;
    walk_from(m, walk.farthest, walk);
    f.longest_to = walk.farthest;
    f.longest_path = walk.farthest_steps + 1;
}
