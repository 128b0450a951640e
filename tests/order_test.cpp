// Properties of valid world files of many sizes and seeds: their records
// may come in any order. Shuffled, reversed, or with one record moved
// anywhere, a file is as valid as it was, from a file or a pipe, and
// everything made from its grid is byte for byte the same: the map in
// each of its forms, the models, the page, the way out and the figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "maze_check.h"
#include "world/models/export_gltf.h"
#include "world/models/export_obj.h"
#include "world/models/export_stl.h"
#include "world/pictures/map.h"
#include "world/walk/paths.h"
#include "world/walk/report.h"
#include "world/pictures/view.h"

namespace {

// A world file as its header and its records, 14 lines each.
struct records {
    std::string header;
    std::vector<std::string> each;
};

records split(const std::string &bytes)
{
    records r;
    std::size_t end = bytes.find("\r\n") + 2;
    r.header = bytes.substr(0, end);
    for (std::size_t at = end; at < bytes.size();) {
        std::size_t start = at;
        for (int line = 0; line < 14; ++line)
            at = bytes.find("\r\n", at) + 2;
        r.each.push_back(bytes.substr(start, at - start));
    }
    return r;
}

std::string joined(const records &r)
{
    std::string bytes = r.header;
    for (const std::string &record : r.each)
        bytes += record;
    return bytes;
}

// Everything made from a checked file, each output in a string of its own.
std::vector<std::string> everything_made(const checked_world &c)
{
    const world_summary &s = c.summary;
    std::vector<std::string> made;
    maze_cells maze{};
    if (const char *problem = maze_of(s, maze)) {
        made.push_back(problem);
        return made;
    }
    maze_walk walk;
    walk_from(maze, maze.exit, walk);
    for (bool textures : {false, true}) {
        map_options plain{textures, nullptr, nullptr, -1};
        made.push_back(rendered([&](output_buffer &out) { write_grid_map(s, plain, out); }));
    }
    map_options solution{false, &maze, &walk, walk.farthest};
    made.push_back(rendered([&](output_buffer &out) { write_grid_map(s, solution, out); }));
    made.push_back(rendered([&](output_buffer &out) { write_obj(s, out, "m.mtl"); }));
    made.push_back(rendered([&](output_buffer &out) {
        std::uint64_t size = 0;
        write_glb(s, own_textures(), out, size);
    }));
    made.push_back(rendered([&](output_buffer &out) {
        std::uint64_t facets = 0;
        write_stl(maze, solid_options{4, 0.2, 0.2, 0}, out, facets);
    }));
    made.push_back(rendered(
        [&](output_buffer &out) { write_view(s, view_page_of(s, maze, "m.txt", own_textures()), out); }));
    maze_figures f;
    figures_of(maze, f);
    std::string figures;
    for (std::int64_t n : {f.cells, f.dead_ends, f.corridors, f.junctions, f.crossroads,
                           f.longest_path, f.longest_from, f.longest_to, f.solution_length})
        figures += std::to_string(n) + " ";
    for (std::int64_t cell = walk.farthest; cell >= 0; cell = next_on_way(maze, walk, cell))
        figures += std::to_string(cell) + ",";
    made.push_back(figures);
    // What check says, but for the marked wall's line, which moves with it.
    std::string summary = std::to_string(s.walls) + " " + std::to_string(s.along_x) + " " +
                          std::to_string(s.written_twice) + " " + std::to_string(s.bottom_twice) +
                          " " + std::to_string(s.outside) + " " + std::to_string(s.above_top);
    for (std::int64_t t : s.textures)
        summary += " " + std::to_string(t);
    made.push_back(summary);
    return made;
}

class WorldOrder : public ::testing::TestWithParam<size_case> {};

TEST_P(WorldOrder, AnyOrderOfTheRecordsIsTheSameMaze)
{
    const size_case size = GetParam();
    for (std::uint32_t seed : {1u, 2u, 77u, 4294967295u}) {
        std::string original = capture_sized(size.columns, size.rows, seed).world;
        auto reference = check_bytes(original);
        ASSERT_EQ(reference->reader.errors, 0) << reference->reader.first_error;
        ASSERT_TRUE(reference->summary.perfect);
        std::vector<std::string> expected = everything_made(*reference);

        records r = split(original);
        std::mt19937 random(seed);
        std::vector<std::pair<std::string, records>> orders;
        records reversed = r;
        std::reverse(reversed.each.begin(), reversed.each.end());
        orders.emplace_back("reversed", reversed);
        for (int k = 0; k < 3; ++k) {
            records shuffled = r;
            std::shuffle(shuffled.each.begin(), shuffled.each.end(), random);
            orders.emplace_back("shuffled", shuffled);
        }
        // One record moved: the last to the front, the first to the end,
        // and a few from anywhere to anywhere.
        auto moved = [&](std::size_t from, std::size_t to) {
            records m = r;
            std::string record = m.each[from];
            m.each.erase(m.each.begin() + static_cast<std::ptrdiff_t>(from));
            m.each.insert(m.each.begin() + static_cast<std::ptrdiff_t>(to), record);
            return m;
        };
        std::size_t n = r.each.size();
        orders.emplace_back("the last record first", moved(n - 1, 0));
        orders.emplace_back("the first record last", moved(0, n - 1));
        for (int k = 0; k < 4; ++k)
            orders.emplace_back("a record moved", moved(random() % n, random() % n));

        for (const auto &[how, order] : orders) {
            std::string bytes = joined(order);
            for (bool stream : {false, true}) {
                auto c = check_bytes(bytes, true, 0, stream);
                SCOPED_TRACE(size_name(size) + ", seed " + std::to_string(seed) + ", " + how +
                             (stream ? ", as a pipe" : ", as a file"));
                ASSERT_EQ(c->reader.errors, 0) << c->reader.first_error;
                std::vector<std::string> made = everything_made(*c);
                ASSERT_EQ(made.size(), expected.size());
                for (std::size_t i = 0; i < made.size(); ++i)
                    EXPECT_TRUE(made[i] == expected[i]) << "output " << i << " differs";
            }
        }
    }
}

// The page's size, known before it is written (a page too large for a
// browser is refused on it), is the size written, byte for byte, whatever
// the maze and whatever its name holds for HTML and JSON to escape.
TEST_P(WorldOrder, ThePageIsAsLargeAsItsSizeSays)
{
    const size_case size = GetParam();
    auto c = check_bytes(capture_sized(size.columns, size.rows, 5).world);
    maze_cells maze{};
    ASSERT_EQ(maze_of(c->summary, maze), nullptr);
    for (const char *name : {"m.txt", "<a & \"b\">\n\x01.txt", "\xc3\xa9t\xc3\xa9.txt"}) {
        view_page made = view_page_of(c->summary, maze, name, own_textures());
        std::string page = rendered([&](output_buffer &out) { write_view(c->summary, made, out); });
        EXPECT_EQ(view_size(c->summary, made), page.size()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorldOrder,
                         ::testing::Values(size_case{1, 1}, size_case{2, 2}, size_case{1, 7},
                                           size_case{7, 1}, size_case{3, 25}, size_case{13, 9},
                                           size_case{39, 40}, size_case{60, 61}),
                         [](const ::testing::TestParamInfo<size_case> &info) {
                             return size_name(info.param);
                         });

}  // namespace
