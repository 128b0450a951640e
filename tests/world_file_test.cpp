/*
 * Checks the wall writers and the header writer byte for byte, without opening a file. The output
 * is started on descriptor -1, the writers fill its buffer, and the tests read the text back from
 * there. The fixture's tests share one seeded random source, and each wall takes a draw from it,
 * so the expected textures depend on the order and number of writes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "maze/constants.h"
#include "maze/random.h"
#include "maze/world_file.h"

namespace {

// The writers' output for a few calls, with the random source seeded 1:
// its first wide draws give the textures 3, 4, 3, 1 (mod 5).
struct writer_fixture : testing::Test {
    // Declared before the world, so destroyed after it: the writers are given only the world and
    // draw through the pointer it got at the start.
    random_source random{};
    std::unique_ptr<world_file> world = std::make_unique<world_file>();

    void SetUp() override
    {
        random_seed(random, 1);
        world_file_start(*world, -1, &random);
    }
    // Takes the text by its length, and holds the whole output only while that still fits in the
    // buffer.
    std::string written() const { return std::string(world->out.bytes, world->out.used); }
};

TEST_F(writer_fixture, HorizontalAndVerticalRecords)
{
    write_horizontal_wall(*world, 3, 7);
    write_vertical_wall(*world, 12, 0);
    // Each wall is two triangles sharing the upper corner at u 0 and the lower one at u 1. The
    // first wall runs along x from 3 to 4 at z 7; the second runs along z at x 12, with u 0 at z 1
    // and u 1 at z 0.
    EXPECT_EQ(written(),
              "\r\n$ 0\r\n& 3\r\n@ 1\r\n"
              "3.0 1.0 7.0    0.0  1.0\r\n"
              "3.0 0.0 7.0    0.0  0.0\r\n"
              "4.0 0.0 7.0    1.0  0.0\r\n"
              "\r\n& 3\r\n\r\n@ 1\r\n"
              "3.0 1.0 7.0    0.0  1.0\r\n"
              "4.0 1.0 7.0    1.0  1.0\r\n"
              "4.0 0.0 7.0    1.0  0.0\r\n"
              "$ 0\r\n& 4\r\n\r\n@ 0\r\n"
              "12.0 1.0 1.0    0.0  1.0\r\n"
              "12.0 0.0 1.0    0.0  0.0\r\n"
              "12.0 0.0 0.0    1.0  0.0\r\n"
              "\r\n& 4\r\n\r\n@ 0\r\n"
              "12.0 1.0 1.0    0.0  1.0\r\n"
              "12.0 1.0 0.0    1.0  1.0\r\n"
              "12.0 0.0 0.0    1.0  0.0\r\n");
    // Two walls of two triangles each.
    EXPECT_EQ(world->polygon_count, 4);
}

// The marked wall takes texture 9 but still uses up its draw (the one that
// gave 3), so the vertical wall after it gets the next one, 4.
TEST_F(writer_fixture, MarkedWallStillDrawsItsTexture)
{
    write_horizontal_wall(*world, MAZE_COLUMNS, MAZE_ROWS);
    // Not marked: the same top corner as a vertical wall.
    write_vertical_wall(*world, MAZE_COLUMNS, MAZE_ROWS);
    // Built from the constants, so the test holds for a maze of any size: with 39 columns and 40
    // rows, the marked wall runs from 39.0 to 40.0 at z 40.0.
    std::string a = std::to_string(MAZE_COLUMNS) + ".0";
    std::string a1 = std::to_string(MAZE_COLUMNS + 1) + ".0";
    std::string b = std::to_string(MAZE_ROWS) + ".0";
    std::string b1 = std::to_string(MAZE_ROWS + 1) + ".0";
    EXPECT_EQ(written(),
              "\r\n$ 1\r\n& 9\r\n@ 1\r\n" +
              a + " 1.0 " + b + "    0.0  1.0\r\n" +
              a + " 0.0 " + b + "    0.0  0.0\r\n" +
              a1 + " 0.0 " + b + "    1.0  0.0\r\n"
              "\r\n& 9\r\n\r\n@ 1\r\n" +
              a + " 1.0 " + b + "    0.0  1.0\r\n" +
              a1 + " 1.0 " + b + "    1.0  1.0\r\n" +
              a1 + " 0.0 " + b + "    1.0  0.0\r\n"
              "$ 0\r\n& 4\r\n\r\n@ 0\r\n" +
              a + " 1.0 " + b1 + "    0.0  1.0\r\n" +
              a + " 0.0 " + b1 + "    0.0  0.0\r\n" +
              a + " 0.0 " + b + "    1.0  0.0\r\n"
              "\r\n& 4\r\n\r\n@ 0\r\n" +
              a + " 1.0 " + b1 + "    0.0  1.0\r\n" +
              a + " 1.0 " + b + "    1.0  1.0\r\n" +
              a + " 0.0 " + b + "    1.0  0.0\r\n");
}

// Coordinates print as "%.1f" prints them, however many digits they have
// and whatever their sign.
TEST_F(writer_fixture, CoordinatesPrintAsPrintfDoes)
{
    const std::int32_t values[] = {0, 1, 9, 10, 99, 100, 12345, 999999999, INT32_MAX,
                                   -1, -10, INT32_MIN};
    for (std::int32_t x : values) {
        for (std::int32_t z : {0, 41, -7}) {
            SCOPED_TRACE(testing::Message() << "x " << x << ", z " << z);
            // Drops the previous pair of walls, so a search cannot match their text.
            world->out.used = 0;
            write_horizontal_wall(*world, x, z);
            write_vertical_wall(*world, x, z);
            char expected[512];
            // As doubles, x + 1 is exact even for INT32_MAX, where it is 2147483648 and would
            // overflow 32 bits.
            double a = x, b = z;
            // The last corner of the horizontal wall with the vertical wall's marker after it,
            // which pins where one record ends and the next begins. For x 99 the corner starts
            // with 100.0, a digit longer; for x -1 with 0.0, without a sign.
            int n = std::snprintf(expected, sizeof expected,
                                  "%.1f 0.0 %.1f    1.0  0.0\r\n"
                                  "$ 0\r\n",
                                  a + 1.0, b);
            std::string text = written();
            ASSERT_NE(text.find(std::string(expected, static_cast<std::size_t>(n))),
                      std::string::npos)
                << text;
            // The vertical wall's first corner, where z is the coordinate raised by one: -7 gives
            // -6.0.
            n = std::snprintf(expected, sizeof expected, "%.1f 1.0 %.1f    0.0  1.0\r\n", a,
                              b + 1.0);
            EXPECT_NE(text.find(std::string(expected, static_cast<std::size_t>(n))),
                      std::string::npos)
                << text;
        }
    }
}

TEST(WorldFile, HeaderLine)
{
    auto world = std::make_unique<world_file>();
    random_source random{1};
    world_file_start(*world, -1, &random);
    write_world_header(*world, 3360);
    EXPECT_EQ(std::string(world->out.bytes, world->out.used), "NUMPOLLIES 3360\r\n");
    // The header only prints the number it is given; it adds nothing to the count of triangles
    // written.
    EXPECT_EQ(world->polygon_count, 0);
}

}  // namespace
