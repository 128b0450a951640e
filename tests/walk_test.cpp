// The walks through a maze and its figures against a search of this
// test's own: the cells joined where the file, as the tests' parser reads
// it, has no wall between them, searched breadth first from the exit.
// Every cell's way out is as long as the search says, the start is the
// farthest cell (the highest-numbered among equals), the longest path is
// the tree's longest, and the dead ends, corridors, junctions and
// crossroads are those of the cells' open sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "maze_check.h"
#include "world/walk/paths.h"

namespace {

struct search {
    std::vector<std::vector<std::int64_t>> next;  // each cell's open neighbours
    std::int64_t columns = 0, rows = 0;
};

search joined_cells(const parsed_world &world, std::int64_t columns, std::int64_t rows)
{
    std::set<std::tuple<int, std::int64_t, std::int64_t>> walls;
    for (const parsed_wall &w : world.walls)
        walls.emplace(w.orientation, w.x, w.z);
    search s;
    s.columns = columns;
    s.rows = rows;
    s.next.resize(static_cast<std::size_t>(columns * rows));
    auto cell = [&](std::int64_t x, std::int64_t z) { return z * columns + x - 1; };
    for (std::int64_t z = 0; z < rows; ++z)
        for (std::int64_t x = 1; x <= columns; ++x) {
            // The wall along x at (x, z + 1) parts the cell from the one
            // above; the wall along z at (x + 1, z) from the one beside.
            if (z + 1 < rows && walls.count({1, x, z + 1}) == 0) {
                s.next[cell(x, z)].push_back(cell(x, z + 1));
                s.next[cell(x, z + 1)].push_back(cell(x, z));
            }
            if (x < columns && walls.count({0, x + 1, z}) == 0) {
                s.next[cell(x, z)].push_back(cell(x + 1, z));
                s.next[cell(x + 1, z)].push_back(cell(x, z));
            }
        }
    return s;
}

std::vector<std::int64_t> distances_from(const search &s, std::int64_t root)
{
    std::vector<std::int64_t> d(s.next.size(), -1);
    std::deque<std::int64_t> queue{root};
    d[static_cast<std::size_t>(root)] = 0;
    while (!queue.empty()) {
        std::int64_t c = queue.front();
        queue.pop_front();
        for (std::int64_t n : s.next[static_cast<std::size_t>(c)])
            if (d[static_cast<std::size_t>(n)] < 0) {
                d[static_cast<std::size_t>(n)] = d[static_cast<std::size_t>(c)] + 1;
                queue.push_back(n);
            }
    }
    return d;
}

// The farthest cell from `root`: among equals, the highest-numbered.
std::int64_t farthest_of(const std::vector<std::int64_t> &d)
{
    std::int64_t best = 0;
    for (std::size_t c = 0; c < d.size(); ++c)
        if (d[c] >= d[static_cast<std::size_t>(best)])
            best = static_cast<std::int64_t>(c);
    return best;
}

class Walks : public ::testing::TestWithParam<size_case> {};

TEST_P(Walks, AgreeWithABreadthFirstSearchOfTheFilesWalls)
{
    const size_case size = GetParam();
    for (std::uint32_t seed : {3u, 41u, 2026u}) {
        SCOPED_TRACE(size_name(size) + ", seed " + std::to_string(seed));
        std::string bytes = capture_sized(size.columns, size.rows, seed).world;
        parsed_world world = parse_world(bytes);
        ASSERT_EQ(world.error, "");
        auto checked = check_bytes(bytes);
        maze_cells maze{};
        ASSERT_EQ(maze_of(checked->summary, maze), nullptr);
        search s = joined_cells(world, size.columns, size.rows);

        std::vector<std::int64_t> from_exit = distances_from(s, maze.exit);
        ASSERT_EQ(std::count(from_exit.begin(), from_exit.end(), -1), 0) << "a cell the exit cannot reach";
        maze_walk walk;
        walk_from(maze, maze.exit, walk);
        EXPECT_EQ(walk.root, maze.exit);
        EXPECT_EQ(walk.farthest, farthest_of(from_exit));
        EXPECT_EQ(walk.farthest_steps, from_exit[static_cast<std::size_t>(walk.farthest)]);
        for (std::int64_t c = 0; c < std::int64_t{size.columns} * size.rows; ++c) {
            ASSERT_EQ(way_length(maze, walk, c), from_exit[static_cast<std::size_t>(c)] + 1)
                << "the way out from cell " << c;
            // Each step of the way goes to an open neighbour.
            std::int64_t n = next_on_way(maze, walk, c);
            if (n >= 0) {
                const auto &open = s.next[static_cast<std::size_t>(c)];
                ASSERT_NE(std::find(open.begin(), open.end(), n), open.end())
                    << "a step through a wall from cell " << c;
            }
        }
        // The longest path: from the cell farthest from the exit to the
        // cell farthest from that one.
        std::int64_t one_end = farthest_of(from_exit);
        std::vector<std::int64_t> from_end = distances_from(s, one_end);
        std::int64_t other_end = farthest_of(from_end);
        std::int64_t counts[5] = {};
        for (const auto &open : s.next)
            ++counts[open.size()];

        maze_figures f;
        figures_of(maze, f);
        EXPECT_EQ(f.cells, std::int64_t{size.columns} * size.rows);
        EXPECT_EQ(f.solution_length, from_exit[static_cast<std::size_t>(one_end)] + 1);
        EXPECT_EQ(f.longest_from, one_end);
        EXPECT_EQ(f.longest_to, other_end);
        EXPECT_EQ(f.longest_path, from_end[static_cast<std::size_t>(other_end)] + 1);
        EXPECT_EQ(f.dead_ends, counts[1]);
        EXPECT_EQ(f.corridors, counts[2]);
        EXPECT_EQ(f.junctions, counts[3]);
        EXPECT_EQ(f.crossroads, counts[4]);
    }
}

// Sizes a row of whole words of cells, rows with words and a few over,
// single rows and columns, and one cell.
INSTANTIATE_TEST_SUITE_P(Sizes, Walks,
                         ::testing::Values(size_case{1, 1}, size_case{1, 9}, size_case{9, 1},
                                           size_case{2, 3}, size_case{8, 8}, size_case{17, 5},
                                           size_case{39, 40}, size_case{70, 33}),
                         [](const ::testing::TestParamInfo<size_case> &info) {
                             return size_name(info.param);
                         });

}  // namespace
