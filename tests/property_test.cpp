// Many seeds at the size this test is built for: every maze is perfect,
// its file follows the format and declares what it holds, exactly one
// wall is marked, and the picture shows the same maze as the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "maze/generator.h"
#include "maze_check.h"

#ifndef MAZE_PROPERTY_SEEDS
#define MAZE_PROPERTY_SEEDS 300
#endif

namespace {

std::string check_seed(std::uint32_t seed)
{
    captured_run run = capture_maze(seed);
    if (!run.finished)
        return "the run did not finish";
    parsed_world world = parse_world(run.world);
    if (!world.error.empty())
        return "world file: " + world.error;
    if (world.header_count != POLYGON_TOTAL ||
        static_cast<std::int64_t>(world.walls.size()) * 2 != world.header_count ||
        run.polygon_count != POLYGON_TOTAL)
        return "the header does not match the records";
    int marked = 0;
    for (std::size_t i = 0; i < world.walls.size(); ++i) {
        const parsed_wall &wall = world.walls[i];
        if (wall.marker == 1) {
            ++marked;
            if (i != 1 || wall.orientation != 1 || wall.x != MAZE_COLUMNS ||
                wall.z != MAZE_ROWS || wall.texture != MARKED_TEXTURE)
                return "the wrong wall is marked";
        } else if (wall.texture >= TEXTURE_CHOICES) {
            return "a texture number out of range";
        }
    }
    if (marked != 1)
        return std::to_string(marked) + " marked walls";
    const parsed_wall &first = world.walls.front();
    const parsed_wall &last = world.walls.back();
    if (first.orientation != 1 || first.x != MAZE_COLUMNS || first.z != 0 ||
        last.orientation != 1 || last.x != 1 || last.z != 0)
        return "the file does not start or end with the bottom border";
    std::string maze = check_perfect_maze(world.walls, MAZE_COLUMNS, MAZE_ROWS);
    if (!maze.empty())
        return maze;
    // The program's own reader agrees with the tests' parser.
    auto checked = check_bytes(run.world);
    if (checked->reader.errors != 0)
        return std::string("the reader finds fault: ") + checked->reader.first_error;
    if (!checked->summary.perfect || checked->summary.columns != MAZE_COLUMNS ||
        checked->summary.rows != MAZE_ROWS || checked->summary.walls != POLYGON_TOTAL / 2)
        return "the reader sees another maze";

    parsed_picture picture = parse_picture(run.picture, MAZE_COLUMNS, MAZE_ROWS);
    if (!picture.error.empty())
        return picture.error;
    if (picture.total != POLYGON_TOTAL || picture.warning)
        return "the total line is wrong";
    // The file has what the picture shows, plus the bottom border a second
    // time and the far-border wall above the top.
    std::vector<parsed_wall> drawn = picture.walls;
    for (int c = 1; c <= MAZE_COLUMNS; ++c)
        drawn.push_back({1, c, 0, 0, 0});
    drawn.push_back({0, MAZE_COLUMNS + 1, MAZE_ROWS, 0, 0});
    std::vector<parsed_wall> written = world.walls;
    std::sort(drawn.begin(), drawn.end());
    std::sort(written.begin(), written.end());
    if (!(drawn == written))
        return "the picture shows another maze than the file";
    return "";
}

int setting(const char *name, int fallback)
{
    const char *value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : fallback;
}

// Seeds 1 to 50, then seeds spread over the whole 32-bit range: the
// multiplier is odd, so different steps give different seeds. Shard k of
// a long run takes the k-th block of steps.
TEST(MazeProperties, EverySeedMakesAPerfectMaze)
{
    int seeds = setting("MAZE_PROPERTY_SEEDS", MAZE_PROPERTY_SEEDS);
    int shard = setting("MAZE_PROPERTY_SHARD", 0);
    for (int i = 0; i < seeds; ++i) {
        auto step = static_cast<std::uint32_t>(shard) * 1000000u + static_cast<std::uint32_t>(i);
        std::uint32_t seed = shard == 0 && i < 50 ? step + 1 : step * 2654435761u + 12345u;
        ASSERT_EQ(check_seed(seed), "") << "seed " << seed;
    }
    for (std::uint32_t edge : {0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
        ASSERT_EQ(check_seed(edge), "") << "seed " << edge;
}

}  // namespace
