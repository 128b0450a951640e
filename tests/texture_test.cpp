// The walls' images: the program's own are the same bytes on every
// platform (those in tests/golden/textures, made on Linux, which the
// Windows build must make too), each a PNG of its own; the user's are
// read and written again as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "world/textures/textures.h"

namespace {

std::string golden(int texture)
{
    std::ifstream in(std::string(MAZE_GOLDEN_DIR) + "/textures/" + std::to_string(texture) + ".png",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both as the build made them and carries them, and as a run makes them
// (which a build for another machine does).
TEST(Textures, TheProgramsOwnImagesAreTheSameBytesOnEveryPlatform)
{
    for (const texture_set &own : {own_textures(), made_textures()}) {
        std::set<std::string> distinct;
        for (int i = 0; i < TEXTURE_COUNT; ++i) {
            std::string want = golden(TEXTURE_NUMBERS[i]);
            ASSERT_FALSE(want.empty()) << "no golden image of texture " << TEXTURE_NUMBERS[i];
            EXPECT_EQ(own.png[i], want) << "texture " << TEXTURE_NUMBERS[i];
            EXPECT_EQ(own.png[i].compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
            distinct.insert(own.png[i]);
        }
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(TEXTURE_COUNT));
    }
}

// The models' floor looks as the page's: its colour (0.46, 0.44, 0.40),
// the tile of a cell whose x + z is odd the lighter (1 against 0.88), a
// joint of 0.8 in a tile's outer 0.04; the same bytes everywhere.
TEST(Textures, TheFloorIsThePagesTilesTwoCellsByTwo)
{
    texture_image floor = make_floor();
    ASSERT_EQ(floor.width, 2 * TEXTURE_SIZE);
    ASSERT_EQ(floor.height, 2 * TEXTURE_SIZE);
    ASSERT_EQ(floor.channels, 3);
    struct {
        int x, y;
        int rgb[3];
    } const pixels[] = {
        {32, 32, {103, 99, 90}},    // the middle of cell 0,0: even, darker
        {96, 32, {117, 112, 102}},  // of cell 1,0: odd, lighter
        {32, 96, {117, 112, 102}},  // of cell 0,1
        {96, 96, {103, 99, 90}},    // of cell 1,1
        {0, 32, {82, 79, 72}},      // the joint at cell 0,0's left edge
        {32, 63, {82, 79, 72}},     // at its far edge
        {97, 126, {82, 79, 72}},    // the joint at cell 1,1's far edge
        {96, 1, {94, 90, 82}},      // at cell 1,0's near edge, lighter
        {3, 32, {103, 99, 90}},     // just inside: 3.5 of 64 pixels is past 0.04
    };
    for (const auto &p : pixels)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(floor.pixels[(static_cast<std::size_t>(p.y) * floor.width + p.x) * 3 + c], p.rgb[c])
                << "pixel " << p.x << "," << p.y << " channel " << c;
    std::string golden_floor;
    {
        std::ifstream in(std::string(MAZE_GOLDEN_DIR) + "/textures/floor.png", std::ios::binary);
        golden_floor.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(golden_floor.empty()) << "no golden image of the floor";
    EXPECT_EQ(floor_png(), golden_floor);
}

TEST(Textures, AnOrdinaryWallsImageMeetsItsNeighbourWithoutASeam)
{
    // Its right column goes over into its left one, and its bottom row
    // into its top, with no larger step than between two columns or rows
    // inside it.
    for (int t : {0, 1, 2, 3, 4}) {
        texture_image image = make_texture(t);
        auto at = [&](int x, int y, int c) {
            return static_cast<int>(image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3 + c]);
        };
        auto step = [&](int x0, int y0, int x1, int y1) {
            long sum = 0;
            for (int k = 0; k < TEXTURE_SIZE; ++k)
                for (int c = 0; c < 3; ++c)
                    sum += std::abs(x0 < 0 ? at(k, y0, c) - at(k, y1, c) : at(x0, k, c) - at(x1, k, c));
            return sum;
        };
        long most_across = 0, most_down = 0;
        for (int k = 0; k + 1 < TEXTURE_SIZE; ++k) {
            most_across = std::max(most_across, step(k, 0, k + 1, 0));
            most_down = std::max(most_down, step(-1, k, -1, k + 1));
        }
        EXPECT_LE(step(TEXTURE_SIZE - 1, 0, 0, 0), most_across * 5 / 4) << "texture " << t << ", left to right";
        EXPECT_LE(step(-1, TEXTURE_SIZE - 1, -1, 0), most_down * 5 / 4) << "texture " << t << ", top to bottom";
    }
}

TEST(Textures, TheUsersImagesAreReadAndWrittenAgainAsTheyWere)
{
    texture_set set;
    std::string failed, problem;
    ASSERT_TRUE(load_textures((std::string(MAZE_GOLDEN_DIR) + "/textures").c_str(), set, failed, problem))
        << failed << ": " << problem;
    for (int i = 0; i < TEXTURE_COUNT; ++i)
        EXPECT_EQ(set.png[i], golden(TEXTURE_NUMBERS[i])) << "texture " << TEXTURE_NUMBERS[i];
    EXPECT_FALSE(load_textures((std::string(MAZE_GOLDEN_DIR) + "/no such folder").c_str(), set, failed,
                               problem));
    EXPECT_NE(failed.find("no such folder/0.png"), std::string::npos) << failed;
}

}  // namespace
