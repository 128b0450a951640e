/*
 * Treats a checked wall grid as a maze of numbered cells and measures paths through it. A
 * successful maze_of has to come first, since the rest read the grid, size and exit it stores.
 * Walks see walls only through open_neighbours; the distances walk_from leaves behind are what
 * way_to descends, and figures_of combines neighbour counts with two walks.
 */
#include "world/paths.h"

namespace {

// Whether a wall stands at a place inside the maze.
bool wall_at(const maze_cells &m, int orientation, std::int64_t x, std::int64_t z)
{
    // Zero counts as a wall too; only a negative answer means the place is open.
    return grid_wall(*m.grid, orientation, x, z) >= 0;
}

}  // namespace

const char *maze_of(const world_summary &s, maze_cells &m)
{
    if (!s.on_grid)
        return "the walls are not all on the unit grid: there is no maze to walk";
    if (!s.maze_checked || !s.perfect)
        return "the walls enclose no perfect maze";
    // Only the address is kept, so the summary must outlive the maze.
    m.grid = &s.grid;
    m.columns = s.columns;
    m.rows = s.rows;
    // The marked wall on the border, and the one cell inside it.
    std::int64_t x = s.marked.corners[0].x / 10;
    // The lower end names the place of a wall along z: corners at 30 and 20 tenths give z = 2.
    std::int64_t z = (s.marked.corners[0].z < s.marked.corners[2].z ? s.marked.corners[0].z
                                                                      : s.marked.corners[2].z) /
                     10;
    // With 5 rows, a marked wall at z = 5 borders row 4, one at z = 0 borders row 0.
    if (s.marked.orientation == ALONG_X && x >= 1 && x <= m.columns && (z == 0 || z == m.rows))
        m.exit = cell_number(m, x, z == 0 ? 0 : m.rows - 1);
    else if (s.marked.orientation == ALONG_Z && z >= 0 && z < m.rows && (x == 1 || x == m.columns + 1))
        m.exit = cell_number(m, x == 1 ? 1 : m.columns, z);
    else
        return "the marked wall is not on the border";
    return nullptr;
}

// Fills `next` from the front and returns how many entries count. The range tests come before the
// wall tests, so a gap in the border never leads outside.
int open_neighbours(const maze_cells &m, std::int64_t cell, std::int64_t next[4])
{
    std::int64_t x = column_of(m, cell), z = row_of(m, cell);
    int n = 0;
    if (z + 1 < m.rows && !wall_at(m, ALONG_X, x, z + 1))
        next[n++] = cell + m.columns;
    if (z > 0 && !wall_at(m, ALONG_X, x, z))
        next[n++] = cell - m.columns;
    if (x < m.columns && !wall_at(m, ALONG_Z, x + 1, z))
        next[n++] = cell + 1;
    if (x > 1 && !wall_at(m, ALONG_Z, x, z))
        next[n++] = cell - 1;
    return n;
}

// Breadth first from `from`: -1 marks a cell not yet reached, and each cell is queued once, so a
// queue of one slot per cell cannot overflow. Cell numbers must fit 32 bits.
std::int64_t walk_from(const maze_cells &m, std::int64_t from, std::vector<std::int32_t> &distance,
                       std::vector<std::int32_t> &queue)
{
    std::size_t cells = static_cast<std::size_t>(m.columns * m.rows);
    distance.assign(cells, -1);
    queue.resize(cells);
    std::size_t head = 0, tail = 0;
    distance[static_cast<std::size_t>(from)] = 0;
    queue[tail++] = static_cast<std::int32_t>(from);
    while (head < tail) {
        std::int64_t cell = queue[head++];
        std::int64_t next[4];
        int n = open_neighbours(m, cell, next);
        for (int i = 0; i < n; ++i) {
            std::int32_t &d = distance[static_cast<std::size_t>(next[i])];
            if (d < 0) {
                d = distance[static_cast<std::size_t>(cell)] + 1;
                queue[tail++] = static_cast<std::int32_t>(next[i]);
            }
        }
    }
    // Reading order: row rows - 1 first, and in a row the highest column.
    std::int64_t best = -1;
    std::int32_t farthest = -1;
    for (std::int64_t z = m.rows - 1; z >= 0; --z)
        for (std::int64_t x = m.columns; x >= 1; --x) {
            std::int32_t d = distance[static_cast<std::size_t>(cell_number(m, x, z))];
            // Strictly greater, so among equally far cells the first in reading order wins.
            if (d > farthest) {
                farthest = d;
                best = cell_number(m, x, z);
            }
        }
    return best;
}

// Needs distances from walk_from on this same maze. Each step goes to a neighbour one nearer, so a
// start at distance 3 gives 4 cells, both ends included. An unreached start gives just itself.
void way_to(const maze_cells &m, std::int64_t start, const std::vector<std::int32_t> &distance,
            std::vector<std::int32_t> &way)
{
    way.clear();
    std::int64_t cell = start;
    way.push_back(static_cast<std::int32_t>(cell));
    while (distance[static_cast<std::size_t>(cell)] > 0) {
        std::int64_t next[4];
        int n = open_neighbours(m, cell, next);
        for (int i = 0; i < n; ++i)
            if (distance[static_cast<std::size_t>(next[i])] ==
                distance[static_cast<std::size_t>(cell)] - 1) {
                cell = next[i];
                break;
            }
        way.push_back(static_cast<std::int32_t>(cell));
    }
}

void figures_of(const maze_cells &m, maze_figures &f)
{
    f = maze_figures{};
    f.cells = m.columns * m.rows;
    for (std::int64_t cell = 0; cell < f.cells; ++cell) {
        std::int64_t next[4];
        switch (open_neighbours(m, cell, next)) {
        case 1:
            ++f.dead_ends;
            break;
        case 2:
            ++f.corridors;
            break;
        case 3:
            ++f.junctions;
            break;
        case 4:
            ++f.crossroads;
            break;
        // A maze of one cell has no open neighbour and joins no class.
        default:
            break;
        }
    }
    std::vector<std::int32_t> distance, queue;
    // The default way out: from the cell farthest from the exit.
    std::int64_t start = walk_from(m, m.exit, distance, queue);
    // Steps plus one gives cells. Read now, because the next walk overwrites `distance`.
    f.solution_length = distance[static_cast<std::size_t>(start)] + 1;
    // The longest path of a tree: the cell farthest from any cell is one
    // of its ends, and the cell farthest from that the other.
    f.longest_from = start;
    f.longest_to = walk_from(m, start, distance, queue);
    f.longest_path = distance[static_cast<std::size_t>(f.longest_to)] + 1;
}
