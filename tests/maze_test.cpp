// The default 39 by 40 maze: the figures known for the seed 1, and a run
// compared with the checked-in output of that seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "maze/generator.h"
#include "maze_check.h"

#ifndef MAZE_GOLDEN_DIR
#error "MAZE_GOLDEN_DIR must name the folder of the seed-1 output"
#endif

namespace {

// Every figure below holds for 39 by 40 cells alone, so a build with another size stops here
// instead of failing test by test.
static_assert(MAZE_COLUMNS == 39 && MAZE_ROWS == 40, "these figures are for the default size");

// Cuts `text` at each `end`, which must not be empty or `start` would never move. Empty lines in
// between are kept, but a text that finishes with `end` gives no empty last line.
std::vector<std::string> lines_of(const std::string &text, const std::string &end)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t stop = text.find(end, start);
        if (stop == std::string::npos)
            stop = text.size();
        lines.push_back(text.substr(start, stop - start));
        start = stop + end.size();
    }
    return lines;
}

TEST(DefaultMaze, SeedOneFigures)
{
    captured_run run = capture_maze(1);
    ASSERT_TRUE(run.finished);

    // Pins how many draws lead from the seed to the final state, so a draw added or dropped is
    // noticed even apart from the output.
    EXPECT_EQ(draws_between(1, run.final_state, 100000), 8272);
    EXPECT_EQ(run.polygon_count, 3360);
    EXPECT_EQ(run.world.size(), 319361u);

    parsed_world world = parse_world(run.world);
    ASSERT_EQ(world.error, "");
    EXPECT_EQ(world.header_count, 3360);
    // A perfect maze of 1560 cells opens 1559 of its 3041 inner edges, leaving 1482 walls. The
    // border's 158, the bottom's 39 written again and one wall above the top make 1680, each of
    // two polygons.
    ASSERT_EQ(world.walls.size(), 1680u);
    long horizontal = std::count_if(world.walls.begin(), world.walls.end(),
                                    [](const parsed_wall &w) { return w.orientation == 1; });
    EXPECT_EQ(horizontal, 876);
    EXPECT_EQ(static_cast<long>(world.walls.size()) - horizontal, 804);

    std::vector<int> textures;
    for (std::size_t i = 0; i < 10; ++i)
        textures.push_back(world.walls[i].texture);
    EXPECT_EQ(textures, (std::vector<int>{3, 9, 3, 1, 1, 0, 3, 2, 2, 3}));

    std::vector<std::string> lines = lines_of(run.world, "\r\n");
    // The header and 14 lines for each wall: 1 + 1680 * 14 = 23521.
    EXPECT_EQ(lines.size(), 23521u);
    // The header and the first record: two triangles sharing a diagonal, together the square from
    // x 39 to 40.
    const std::vector<std::string> first_lines = {
        "NUMPOLLIES 3360",
        "",
        "$ 0",
        "& 3",
        "@ 1",
        "39.0 1.0 0.0    0.0  1.0",
        "39.0 0.0 0.0    0.0  0.0",
        "40.0 0.0 0.0    1.0  0.0",
        "",
        "& 3",
        "",
        "@ 1",
        "39.0 1.0 0.0    0.0  1.0",
        "40.0 1.0 0.0    1.0  1.0",
        "40.0 0.0 0.0    1.0  0.0",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 15), first_lines);

    // 79 bytes for the top line, 80 for each of 40 rows and 11 for the total, line feeds included.
    EXPECT_EQ(run.picture.size(), 3290u);
    std::vector<std::string> picture = lines_of(run.picture, "\n");
    ASSERT_GE(picture.size(), 3u);
    EXPECT_EQ(picture[0], "._._._._._._._._._._._._._._._._._._._._._._._._._._._._._._._._._._._._._._._");
    EXPECT_EQ(picture[1], "| |_. . |_. | | |_._._. | |_._._. . ._._._. . | |_. ._. | . ._|_. ._|_. | | | |");
    EXPECT_EQ(picture[2], "| . |_| | |_. ._. | | | | |_. ._._|_. |_. | |_|_. |_|_. . |_|_._. | . ._._. ._|");
    EXPECT_EQ(picture.back(), "Total 3360");
}

TEST(DefaultMaze, SeedOneMatchesCheckedInOutput)
{
    captured_run run = capture_maze(1);
    // Compared as a bool, so a mismatch does not print the whole world file; the small picture
    // below can be shown in full.
    EXPECT_TRUE(run.world == read_file_bytes(MAZE_GOLDEN_DIR "/seed-1-world.txt"))
        << "the world file differs from the checked-in one";
    EXPECT_EQ(run.picture, read_file_bytes(MAZE_GOLDEN_DIR "/seed-1-picture.txt"));
}

// One run object used again and again keeps nothing from the run before.
TEST(DefaultMaze, RunsAreIndependent)
{
    captured_run fresh = capture_maze(1);
    auto run = std::make_unique<maze_run>();
    captured_run first = capture_maze(1, *run);
    // Seed 2 runs in between so that anything it left behind would show in the second run of seed
    // 1.
    captured_run other = capture_maze(2, *run);
    captured_run again = capture_maze(1, *run);
    EXPECT_TRUE(first.world == fresh.world);
    EXPECT_TRUE(again.world == fresh.world);
    EXPECT_EQ(again.picture, fresh.picture);
    EXPECT_FALSE(other.world == fresh.world);
    EXPECT_NE(other.picture, fresh.picture);
}

// A stop request is honoured between rows: the run ends early, having
// handed only part of the file to its stream.
TEST(DefaultMaze, StopsBetweenRows)
{
    // Set before the run starts, so the first check ends it with one row done and 39 left.
    stop_flag stop = 2;
    auto run = std::make_unique<maze_run>();
    maze_start(*run, -1, -1, &stop);
    EXPECT_FALSE(generate_maze(*run, 1));
    EXPECT_EQ(run->rows_left, MAZE_ROWS - 1);
    EXPECT_EQ(run->world.out.sent, 0u);
}

}  // namespace
