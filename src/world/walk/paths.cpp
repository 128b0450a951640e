#include "world/walk/paths.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

const char *lacking(const world_summary &s, need what, maze_cells &m)
{
    if (what == NEED_MAZE)
        return maze_of(s, m);
    if (s.grid.given_up)
        // Walls off the grid are drawn as they are; those on it, from the grid.
        return "the walls on the unit grid lie too far apart to draw: the file holds too few walls for the "
               "space they span";
    if (what == NEED_GRID && !s.on_grid)
        return "the walls are not all on the unit grid: the model is made from the grid";
    return nullptr;
}

const char *maze_of(const world_summary &s, maze_cells &m)
{
    if (!s.on_grid)
        return "the walls are not all on the unit grid: there is no maze to walk";
    if (!s.maze_checked || !s.connected)
        return "the walls enclose no maze whose every cell can be reached";
    m.grid = &s.grid;
    m.loops = s.loops;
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

// The open sides of cell (x, z), whose point in the grid is `at`, a bit
// (1 << d) for each: its own point holds its s and e sides, the points
// beside it its n and w sides.
unsigned open_sides(const maze_cells &m, const unsigned char *at, std::int64_t x, std::int64_t z)
{
    const std::int64_t width = m.grid->width;
    unsigned sides = 0;
    if (z + 1 < m.rows && (at[width] & 0xF) == 0)
        sides |= 1u << STEP_N;
    if (z > 0 && (at[0] & 0xF) == 0)
        sides |= 1u << STEP_S;
    if (x < m.columns && (at[1] >> 4) == 0)
        sides |= 1u << STEP_W;
    if (x > 1 && (at[0] >> 4) == 0)
        sides |= 1u << STEP_E;
    return sides;
}

// 0x80 in each byte of w whose low four bits are clear: no wall there.
std::uint64_t nibble_clear(std::uint64_t w)
{
    return ~nonzero_bytes(w & 0x0F0F0F0F0F0F0F0Full) & 0x8080808080808080ull;
}

const std::int64_t STEP_X[4] = {0, 0, 1, -1}, STEP_Z[4] = {1, -1, 0, 0};
// The sides from d on, and every side but d (AT_ROOT names none): tables,
// since a shift by a count that varies costs several instructions.
const unsigned FROM_SIDE[5] = {0xF, 0xE, 0xC, 0x8, 0x0};
const unsigned BUT_SIDE[5] = {0xE, 0xD, 0xB, 0x7, 0xF};

}  // namespace

namespace {

// Each cell's open sides, in the high half of its byte; the low half clear.
void fill_sides(const maze_cells &m, maze_walk &walk)
{
    // Each cell's open sides first, in the high half of its byte, a row at
    // a time: the walk comes back to a cell once for each side it leaves
    // by, and finds them there in one look.
    walk.toward.resize(static_cast<std::size_t>(m.columns * m.rows));
    unsigned char *toward = walk.toward.data();
    for (std::int64_t z = 0; z < m.rows; ++z) {
        const unsigned char *at = &grid_point(*m.grid, 1, z), *above = at + m.grid->width;
        unsigned char *row = toward + z * m.columns;
        // The n and s sides as the row's place allows, the w and e ones
        // the same for every cell but the row's two ends; eight cells at
        // a time, a byte each in a word, and the rest one by one.
        const std::uint64_t n = z + 1 < m.rows ? ~0ull : 0, s = z > 0 ? ~0ull : 0;
        std::int64_t i = 0;
        for (; i + 8 <= m.columns; i += 8) {
            std::uint64_t own = eight(at + i), next = eight(at + i + 1), up = eight(above + i);
            std::uint64_t sides = (nibble_clear(up) & n) >> (3 - STEP_N) |
                                  (nibble_clear(own) & s) >> (3 - STEP_S) |
                                  nibble_clear(next >> 4) >> (3 - STEP_W) |
                                  nibble_clear(own >> 4) >> (3 - STEP_E);
            std::memcpy(row + i, &sides, 8);
        }
        for (; i < m.columns; ++i)
            row[i] = static_cast<unsigned char>(open_sides(m, at + i, i + 1, z) << 4);
        row[m.columns - 1] &= static_cast<unsigned char>(~(0x10u << STEP_W));
        row[0] &= static_cast<unsigned char>(~(0x10u << STEP_E));
    }
}

// The walk through a tree: out along each open side and back.
void walk_tree(const maze_cells &m, std::int64_t root, maze_walk &walk)
{
    unsigned char *toward = walk.toward.data();
    walk.root = walk.farthest = root;
    walk.farthest_steps = 0;
    toward[root] |= AT_ROOT;
    std::int64_t cell = root, steps = 0;
    unsigned d = 0;  // the next side of `cell` to try
    for (;;) {
        // Out through the next open side from d on that is not the way
        // back (the root's AT_ROOT names no side).
        unsigned t = toward[cell];
        unsigned left = (t >> 4) & FROM_SIDE[d] & BUT_SIDE[t & 7u];
        if (left != 0) {
            d = static_cast<unsigned>(__builtin_ctz(left));
            cell += STEP_X[d] + STEP_Z[d] * m.columns;
            toward[cell] = static_cast<unsigned char>((toward[cell] & 0xF0u) | (d ^ 1));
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
        unsigned back = t & 7u;
        cell += STEP_X[back] + STEP_Z[back] * m.columns;
        --steps;
        d = (back ^ 1) + 1;
    }
}


// The walk through a maze with loops: breadth first, a ring of distances
// at a time, so that every cell's step leads back along a shortest way.
// Of the sides that lead one step nearer, a cell's step is the first of
// n, s, w, e, as the page's way out takes it. `fringe`, when not null,
// keeps the last cells reached, the farthest, with their distances, as
// many as it holds.
constexpr unsigned UNREACHED = 7, FRESH = 8;

struct fringe_cells {
    std::vector<std::int64_t> cells, steps;  // a ring
    std::size_t next = 0, kept = 0;
};

void walk_rings(const maze_cells &m, std::int64_t root, maze_walk &walk, fringe_cells *fringe)
{
    unsigned char *toward = walk.toward.data();
    const std::size_t cells = walk.toward.size();
    for (std::size_t c = 0; c < cells; ++c)
        toward[c] = static_cast<unsigned char>((toward[c] & 0xF0u) | UNREACHED);
    toward[root] = static_cast<unsigned char>((toward[root] & 0xF0u) | AT_ROOT);
    walk.root = walk.farthest = root;
    walk.farthest_steps = 0;
    std::vector<std::int64_t> ring{root}, next;
    for (std::int64_t steps = 0; !ring.empty(); ++steps) {
        std::int64_t farthest = -1;
        for (std::int64_t cell : ring) {
            farthest = cell > farthest ? cell : farthest;
            if (fringe != nullptr && !fringe->cells.empty()) {
                fringe->cells[fringe->next] = cell;
                fringe->steps[fringe->next] = steps;
                fringe->next = (fringe->next + 1) % fringe->cells.size();
                fringe->kept = std::min(fringe->kept + 1, fringe->cells.size());
            }
            unsigned sides = toward[cell] >> 4;
            while (sides != 0) {
                auto d = static_cast<unsigned>(__builtin_ctz(sides));
                sides &= sides - 1;
                std::int64_t n = cell + STEP_X[d] + STEP_Z[d] * m.columns;
                unsigned t = toward[n], back = d ^ 1u;
                if ((t & 7u) == UNREACHED) {
                    toward[n] = static_cast<unsigned char>((t & 0xF0u) | FRESH | back);
                    next.push_back(n);
                } else if ((t & FRESH) != 0 && back < (t & 7u)) {
                    toward[n] = static_cast<unsigned char>((t & 0xF8u) | back);
                }
            }
        }
        walk.farthest = farthest;
        walk.farthest_steps = steps;
        for (std::int64_t n : next)
            toward[n] = static_cast<unsigned char>(toward[n] & ~FRESH);
        ring.swap(next);
        next.clear();
    }
}

}  // namespace

void walk_from(const maze_cells &m, std::int64_t root, maze_walk &walk)
{
    fill_sides(m, walk);
    if (m.loops == 0)
        walk_tree(m, root, walk);
    else
        walk_rings(m, root, walk, nullptr);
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

namespace {

// The longest shortest way of a maze with loops, whose ends two sweeps
// have given as a first guess (f.longest_*). Of the cells farthest from
// the middle of that way, ring by ring from the farthest, each one's
// farthest cell is found; once the longest found is at least twice the
// ring's distance, no way between two nearer cells can be longer, and
// the figure is exact. The cells walked from are the last the walk from
// the middle reaches, as many as a budget of cells visited allows; where
// they run out first, the longest found is said to be at least that. A
// maze past some 2.8 million cells, which the budget gives fewer than
// three walks, keeps the two sweeps' guess, at the cost of a perfect
// maze's figures.
constexpr std::int64_t LONGEST_BUDGET = std::int64_t{1} << 23;

void longest_with_loops(const maze_cells &m, maze_walk &walk, maze_figures &f)
{
    f.longest_exact = false;
    std::int64_t walks = LONGEST_BUDGET / f.cells;
    if (walks < 3)
        return;
    std::int64_t longest = f.longest_path - 1;  // in steps
    std::int64_t middle = f.longest_to;
    for (std::int64_t k = 0; k < longest / 2; ++k)
        middle = next_on_way(m, walk, middle);
    fringe_cells fringe;
    std::int64_t kept = std::min(f.cells, walks - 1);
    fringe.cells.resize(static_cast<std::size_t>(kept));
    fringe.steps.resize(static_cast<std::size_t>(kept));
    walk_rings(m, middle, walk, &fringe);
    auto found = [&](std::int64_t from) {
        if (walk.farthest_steps > longest) {
            longest = walk.farthest_steps;
            f.longest_from = from;
            f.longest_to = walk.farthest;
        }
    };
    found(middle);
    // From the farthest ring in: exact once the way found is at least
    // twice the ring's distance, or once every cell is walked from, or
    // when the cells left are too near to matter.
    std::size_t size = fringe.cells.size();
    std::size_t at = (fringe.next + size - 1) % size;
    for (std::size_t n = 0; n < fringe.kept; ++n, at = (at + size - 1) % size) {
        if (longest >= 2 * fringe.steps[at]) {
            f.longest_exact = true;
            break;
        }
        std::int64_t from = fringe.cells[at];
        walk_rings(m, from, walk, nullptr);
        found(from);
    }
    std::int64_t nearest = fringe.steps[(fringe.next + size - fringe.kept) % size];
    f.longest_exact = f.longest_exact || fringe.kept == static_cast<std::size_t>(f.cells) ||
                      longest >= 2 * nearest;
    f.longest_path = longest + 1;
}

}  // namespace

void figures_of(const maze_cells &m, maze_figures &f)
{
    f = maze_figures{};
    f.cells = m.columns * m.rows;
    maze_walk walk{};
    // The default way out: from the cell farthest from the exit.
    walk_from(m, m.exit, walk);
    f.solution_length = walk.farthest_steps + 1;
    f.solution_from = walk.farthest;
    // Openings a cell: the sides open within the maze, which the walk
    // keeps in each cell's high four bits, a count for each of the 16.
    std::int64_t by_sides[16] = {};
    for (unsigned char t : walk.toward)
        ++by_sides[t >> 4];
    std::int64_t counts[5] = {};
    for (unsigned sides = 0; sides < 16; ++sides)
        counts[(sides & 1) + (sides >> 1 & 1) + (sides >> 2 & 1) + (sides >> 3)] += by_sides[sides];
    f.dead_ends = counts[1];
    f.corridors = counts[2];
    f.straight_z = by_sides[1u << STEP_N | 1u << STEP_S];
    f.straight_x = by_sides[1u << STEP_W | 1u << STEP_E];
    f.loops = m.loops;
    f.junctions = counts[3];
    f.crossroads = counts[4];
    // The longest path of a tree: the cell farthest from any cell is one
    // of its ends, and the cell farthest from that the other.
    f.longest_from = walk.farthest;
    walk_from(m, walk.farthest, walk);
    f.longest_to = walk.farthest;
    f.longest_path = walk.farthest_steps + 1;
    f.longest_exact = true;
    if (m.loops != 0)
        longest_with_loops(m, walk, f);
}
