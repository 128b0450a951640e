// The maze library's interface as a caller meets it: the rows streamed
// are the maze the world file holds, wall for wall and texture for
// texture; the whole maze in one call is the rows; the bytes written are
// the program's; a maze without end runs in the memory of one row; two
// generators on two threads keep to themselves; every bad input gets its
// status, and a sink that fails stops the call.

#include <gtest/gtest.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "maze/maze.h"
#include "maze/maze.hpp"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

#ifndef MAZE_GOLDEN_DIR
#error "MAZE_GOLDEN_DIR must name the folder of the seed-1 output"
#endif

namespace {

std::string read_file_bytes(const std::string &path)
{
    // Binary mode keeps the CRLF pairs as they are on a platform that translates text, and the
    // parsing and comparisons below depend on them. A file that can't be opened gives an empty
    // string, not an error, so a wrong folder shows up as a failed comparison in the test that
    // uses the bytes.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The walls on the unit grid of a world file, each place with the lowest
// texture written there, as the reader keeps them: (along x, x, z).
using place = std::tuple<int, long long, long long>;

// Splits the file into lines, then steps through them a record at a time at fixed offsets. It
// checks nothing and indexes without bounds, so it takes only a well-formed file whose walls stand
// on whole units: the cast to long long below cuts off a fraction.
std::map<place, int> walls_of(const std::string &world)
{
    std::map<place, int> walls;
    // The header line is passed over. The search starts after its CRLF, which is two bytes long,
    // as are the line ends skipped in the loop below.
    std::size_t at = world.find("\r\n") + 2;
    std::vector<std::string> lines;
    while (at < world.size()) {
        std::size_t end = world.find("\r\n", at);
        lines.push_back(world.substr(at, end - at));
        at = end + 2;
    }
    // `i` stands on a record's first line, or on an empty line before it. The loop has no step of
    // its own, because the length of a record depends on the wall's direction and is added at the
    // end of the body.
    for (std::size_t i = 0; i < lines.size();) {
        if (lines[i].empty())
            ++i;
        // The texture line reads like "& 3", so the number starts after two characters. For that
        // line `atoi` gets "3" and gives 3.
        int texture = std::atoi(lines[i + 1].c_str() + 2);
        bool along_x = lines[i + 2] == "@ 1";
        // The first corner is three lines after the record's start for a wall along x and four
        // lines after it for the other direction, whose records have one more line before the
        // corners.
        std::size_t first = along_x ? i + 3 : i + 4;
        double x0 = 0, z0 = 0, x1 = 0, z1 = 0, y = 0;
        std::sscanf(lines[first].c_str(), "%lf %lf %lf", &x0, &y, &z0);
        // The first and third corners are diagonal, so together they hold both ends of the wall.
        // `y` is read just to get past it, and both scans overwrite it.
        std::sscanf(lines[first + 2].c_str(), "%lf %lf %lf", &x1, &y, &z1);
        // The corners may run either way, so the smaller coordinate names the place. Corners at x
        // 5 and x 4 with z 3 throughout give {1, 4, 3}.
        place p{along_x ? 1 : 0, static_cast<long long>(std::min(x0, x1)),
                static_cast<long long>(std::min(z0, z1))};
        // A place can be written twice, as the bottom border's walls are. Keeping the lower
        // texture makes the result independent of which of the two comes first.
        auto found = walls.find(p);
        if (found == walls.end() || texture < found->second)
            walls[p] = texture;
        // From the first corner a record has ten lines left: three corners, four lines between the
        // two triangles, and three corners again. Any other step would put the fixed offsets of
        // the next record on the wrong lines.
        i = first + 10;
    }
    return walls;
}

// The same walls from the rows a generator hands over.
std::map<place, int> walls_of_rows(const maze_options &o)
{
    std::map<place, int> walls;
    maze_generator *g = nullptr;
    // The EXPECT form is used here because the function returns a value, and googletest's ASSERT
    // macros need a function returning void. A failure is recorded, but the code below still runs.
    EXPECT_EQ(maze_generator_new(&o, &g), MAZE_OK);
    maze_row row;
    maze_status s;
    std::uint64_t made = 0;
    // The status is kept, because the loop ends on any status but MAZE_OK. The check after the
    // loop tells a finished maze from a call that failed half way.
    while ((s = maze_generator_next_row(g, &row)) == MAZE_OK) {
        EXPECT_EQ(row.index, made);
        // Rows come from the top of the maze downwards while z counts upwards. With 40 rows, index
        // 0 has z 39 and index 39 has z 0, and that last row is the one where `last` must be 1.
        EXPECT_EQ(row.z, static_cast<std::int64_t>(o.rows) - 1 - static_cast<std::int64_t>(made));
        EXPECT_EQ(row.last, made + 1 == o.rows ? 1 : 0);
        ++made;
        for (std::uint32_t c = 1; c <= row.columns; ++c) {
            const maze_cell &cell = row.cells[c - 1];
            // A negative texture means the wall is open, so it gets no entry in the map. `side` is
            // the cell's wall at x = c and `below` the one at z = row.z, which matches the places
            // that walls_of takes from the corners.
            if (cell.side >= 0)
                walls[place{0, c, row.z}] = cell.side;
            if (cell.below >= 0)
                walls[place{1, c, row.z}] = cell.below;
            // `top` is set for the row that carries the maze's upper border, whose walls lie one
            // unit above the row's own z. With 40 rows that is z 40, over the row at z 39.
            if (row.top != nullptr)
                walls[place{1, c, row.z + 1}] = row.top[c - 1];
        }
        // The cells give the wall on their lower x side, so the border past the last column has a
        // value of its own. In a maze of 39 columns it stands at x 40.
        walls[place{0, row.columns + 1, row.z}] = row.far;
    }
    // Both ends are checked: the generator says it is finished, and it handed over as many rows as
    // were asked for. One without the other would let a maze that stops early pass.
    EXPECT_EQ(s, MAZE_ERROR_FINISHED);
    EXPECT_EQ(made, o.rows);
    maze_generator_free(g);
    return walls;
}

std::string golden_world()
{
    return read_file_bytes(MAZE_GOLDEN_DIR "/seed-1-world.txt");
}

struct size_seed {
    std::uint32_t columns, rows, seed;
};
// Besides ordinary sizes there are a single cell, a single row, a single column and two long thin
// mazes, where borders meet or a row has hardly any inner walls. The last seed is the largest that
// 32 bits hold.
const size_seed SIZES[] = {{39, 40, 1}, {39, 40, 1766000000}, {1, 1, 7}, {1, 9, 3}, {9, 1, 3}, {30, 20, 2},
                           {101, 2, 5}, {2, 101, 4294967295u}};

}  // namespace

// The shapes of a maze: as maze makes it, with loops, with a bias.
struct shape {
    const char *what;
    // `loops` is the share handed to with_loops. Zero and above is a real bias, so a negative
    // number is free to mean that with_bias isn't called at all.
    double loops, bias;  // bias < 0: the method's own
};
const shape SHAPES[] = {{"as maze makes it", 0, -1}, {"loops 0.5", 0.5, -1}, {"loops 1, bias 0.3", 1, 0.3},
                        {"bias 0.9", 0, 0.9}};

// The options come by value and go back changed, so the caller's own stay as they were. Both
// adjustments build on the same size and seed.
maze_options shaped(maze_options o, const shape &h)
{
    o = maze::with_loops(o, h.loops);
    return h.bias >= 0 ? maze::with_bias(o, h.bias) : o;
}

TEST(Library, RowsStreamedAreTheWallsOfTheWorldFileWritten)
{
    // Eight sizes by four shapes make 32 mazes. The trace below names the one at work, which the
    // failed comparison of two maps would not show.
    for (const size_seed &s : SIZES)
        for (const shape &h : SHAPES) {
            SCOPED_TRACE(std::to_string(s.columns) + "x" + std::to_string(s.rows) + " seed " +
                         std::to_string(s.seed) + ", " + h.what);
            maze_options o = shaped(maze::options(s.columns, s.rows, s.seed), h);
            auto written = maze::write(o);
            ASSERT_TRUE(written) << written.message();
            std::map<place, int> file = walls_of(written.value.world);
            // The far border's wall above the top is written, but no cell's.
            file.erase(place{0, s.columns + 1, s.rows});
            // Comparing whole maps catches a wall missing on either side as well as a wrong
            // texture. It works because both functions name a wall by the same three numbers.
            EXPECT_EQ(walls_of_rows(o), file);
        }
}

// Loops open walls of the seed's perfect maze and nothing else; the file
// is valid, its loops counted, and at 1 no dead end is left.
TEST(Library, LoopsOpenTheSeedsPerfectMaze)
{
    maze_options plain = maze::options(39, 40, 1);
    std::map<place, int> perfect = walls_of_rows(plain);
    for (double share : {0.25, 1.0}) {
        SCOPED_TRACE("loops " + std::to_string(share));
        maze_options o = maze::with_loops(plain, share);
        std::map<place, int> looped = walls_of_rows(o);
        // Counts the walls of the perfect maze that are gone in the looped one. A wall that is
        // still there must have kept its texture, so adding loops may not shift the random choices
        // behind the textures.
        std::size_t opened = 0;
        for (const auto &[where, texture] : perfect) {
            auto found = looped.find(where);
            if (found == looped.end())
                ++opened;
            else
                EXPECT_EQ(found->second, texture);
        }
        // The loop above looks up just the perfect maze's walls and would not notice a new one. If
        // the looped maze had a wall of its own, this sum would be larger than the perfect maze's
        // count.
        EXPECT_EQ(looped.size() + opened, perfect.size());
        EXPECT_GT(opened, 100u);
        auto written = maze::write(o);
        ASSERT_TRUE(written);
        maze_report report;
        ASSERT_EQ(maze_check_bytes(written.value.world.data(), written.value.world.size(), &report), MAZE_OK);
        EXPECT_EQ(report.valid, 1) << report.error;
        EXPECT_EQ(report.perfect, 0);
        // A perfect maze has one way between any two cells, so opening one more wall closes
        // exactly one loop. 39 by 40 cells are joined by 1559 passages; with k walls opened there
        // are 1559 + k passages and k loops.
        EXPECT_EQ(report.loops, static_cast<std::int64_t>(opened));
        EXPECT_EQ(report.columns, 39);
        maze_world *w = nullptr;
        ASSERT_EQ(maze_world_read(written.value.world.data(), written.value.world.size(), &w, nullptr), MAZE_OK);
        maze_stats stats;
        ASSERT_EQ(maze_world_stats(w, &stats), MAZE_OK);
        EXPECT_EQ(stats.loops, static_cast<std::int64_t>(opened));
        EXPECT_EQ(stats.longest_exact, 1);
        // A share of 1 is the one value that promises no dead ends. At 0.25 some may be left, so
        // nothing is asked of their number there.
        if (share == 1.0) {
            EXPECT_EQ(stats.dead_ends, 0);
        }
        maze_world_free(w);
    }
}

// A size, a seed and a shape make the same bytes on every platform and
// build: the FNV-1a hashes of two shaped mazes' world files and pictures,
// as this build first wrote them (the Windows build runs this under Wine).
std::uint64_t fnv1a(const std::string &bytes)
{
    // Starts from the FNV-1a offset basis, which is also the result for an empty string. The
    // product runs past 64 bits and wraps, as unsigned arithmetic defines, so the hash is the same
    // with any compiler.
    std::uint64_t h = 14695981039346656037ull;
    // The bytes are taken as unsigned. With a signed `char`, a byte above 127 would be widened
    // with ones, and the hash would then depend on the platform's choice of `char`.
    for (unsigned char b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST(Library, AShapedMazeIsTheSameBytesEverywhere)
{
    // The expected hashes stand beside the options that make them. A mismatch means that the bytes
    // for a given size, seed and shape have changed, so mazes that callers made earlier can no
    // longer be made again.
    struct {
        maze_options o;
        std::uint64_t world, picture;
    } cases[] = {
        {maze::with_loops(maze::options(39, 40, 1), 0.5), 14869586925049566802ull, 15765782398239640886ull},
        {maze::with_bias(maze::with_loops(maze::options(60, 30, 8), 1), 0.2), 18370929565103122783ull,
         14270938385857698721ull},
    };
    for (const auto &c : cases) {
        auto written = maze::write(c.o);
        ASSERT_TRUE(written) << written.message();
        EXPECT_EQ(fnv1a(written.value.world), c.world) << c.o.columns;
        EXPECT_EQ(fnv1a(written.value.picture), c.picture) << c.o.columns;
    }
}

// With loops a row is handed over once the row below it is made; closing
// hands over the row held back, then the last.
TEST(Library, AMazeWithLoopsWithoutEndClosesAfterTheRowHeldBack)
{
    maze_generator *g = nullptr;
    // Zero rows asks for a maze without end. The generator then has no last row of its own and
    // `last` stays 0 until the maze is closed.
    maze_options o = maze::with_loops(maze::options(12, 0, 5), 1);
    ASSERT_EQ(maze_generator_new(&o, &g), MAZE_OK);
    maze_row row;
    for (int r = 0; r < 1000; ++r) {
        ASSERT_EQ(maze_generator_next_row(g, &row), MAZE_OK);
        ASSERT_EQ(row.index, static_cast<std::uint64_t>(r));
        ASSERT_EQ(row.last, 0);
    }
    // The thousand calls above gave rows 0 to 999. Closing gives row 1000, which had been made but
    // not yet handed over, so `last` is still 0. One more call gives row 1001, the real end.
    ASSERT_EQ(maze_generator_close(g, &row), MAZE_OK);
    EXPECT_EQ(row.index, 1000u);
    EXPECT_EQ(row.last, 0);
    ASSERT_EQ(maze_generator_next_row(g, &row), MAZE_OK);
    EXPECT_EQ(row.index, 1001u);
    EXPECT_EQ(row.last, 1);
    // The last row is the bottom border, so all twelve cells must have a wall below them. An open
    // one would be a negative texture, a way out of the maze.
    for (std::uint32_t c = 1; c <= 12; ++c)
        EXPECT_GE(row.cells[c - 1].below, 0);
    EXPECT_EQ(maze_generator_next_row(g, &row), MAZE_ERROR_FINISHED);
    maze_generator_free(g);
}

TEST(Library, TheWorldFileAndPictureAreTheProgramsBytes)
{
    maze_options o = maze::options(39, 40, 1);
    auto written = maze::write(o);
    ASSERT_TRUE(written);
    // Compared inside EXPECT_TRUE, so that a failure reports a plain false. EXPECT_EQ would print
    // both world files, thousands of lines each.
    EXPECT_TRUE(written.value.world == golden_world());
    // The picture's line ends are bare line feeds: a caller's stream may
    // make them the platform's.
    std::string picture = read_file_bytes(MAZE_GOLDEN_DIR "/seed-1-picture.txt");
    // Turns CRLF into a bare line feed by erasing the carriage return, until no pair is left. A
    // file that already has bare line feeds passes through unchanged.
    for (std::size_t at; (at = picture.find("\r\n")) != std::string::npos;)
        picture.erase(at, 1);
    EXPECT_EQ(written.value.picture, picture);
    EXPECT_EQ(written.value.picture.size(), 3290u);
}

TEST(Library, TheWholeMazeInOneCallIsItsRows)
{
    for (const size_seed &s : SIZES) {
        maze_options o = maze::options(s.columns, s.rows, s.seed);
        auto whole = maze::make(o);
        ASSERT_TRUE(whole) << whole.message();
        maze::generator g = maze::generator::make(o).value;
        maze_row row;
        for (std::uint32_t r = 0; r < s.rows; ++r) {
            ASSERT_EQ(g.next(row), MAZE_OK);
            // `at` takes the column from 1 and the row from 0, counted as the rows are handed
            // over. The address of column 1 is the start of a run of `columns` cells, so one
            // memcmp covers the row.
            EXPECT_EQ(std::memcmp(row.cells, &whole.value.at(1, r), s.columns * sizeof(maze_cell)), 0);
            EXPECT_EQ(row.far, whole.value.far[r]);
            // The upper border belongs to the first row, so `top` is read here and nowhere else in
            // the loop. Its last wall, in the highest column, has the marked texture.
            if (r == 0) {
                EXPECT_EQ(std::memcmp(row.top, whole.value.top.data(), s.columns), 0);
                EXPECT_EQ(row.top[s.columns - 1], MAZE_MARKED_TEXTURE);
            }
        }
    }
}

TEST(Library, TheWorldFileWrittenIsValidAndAPerfectMazeOfItsSize)
{
    for (const size_seed &s : SIZES) {
        auto written = maze::write(maze::options(s.columns, s.rows, s.seed));
        ASSERT_TRUE(written);
        auto report = maze::check(written.value.world);
        ASSERT_TRUE(report);
        EXPECT_EQ(report.value.valid, 1) << report.value.error;
        EXPECT_EQ(report.value.perfect, 1);
        EXPECT_EQ(report.value.columns, s.columns);
        EXPECT_EQ(report.value.rows, s.rows);
        // Two triangles a wall. A perfect maze keeps columns * rows + columns + rows + 1 walls;
        // the bottom border is written twice, which adds `columns`, and one wall stands beyond the
        // borders. For 39 by 40 that is 1560 + 39 + 40 + 1 + 39 + 1 = 1680 walls, or 3360
        // triangles.
        EXPECT_EQ(report.value.triangles, 2 * (std::int64_t{s.columns} * s.rows + 2 * s.columns + s.rows + 2));
    }
}

TEST(Library, ABrokenFileIsSaidWithItsLineAndRule)
{
    std::string world = golden_world();
    // Replaces the text of the header and leaves its CRLF, so all later lines keep their numbers
    // and the count is the one thing wrong.
    world.replace(0, world.find("\r\n"), "NUMPOLLIES 3");
    auto report = maze::check(world);
    // The result is true when the check could run, whatever it found. The verdict is in `valid`: a
    // broken file, and the empty one below, is a successful call with `valid` 0.
    ASSERT_TRUE(report);
    EXPECT_EQ(report.value.valid, 0);
    EXPECT_EQ(report.value.error_line, 1);
    EXPECT_NE(report.value.error_rule, 0);
    EXPECT_STREQ(report.value.error,
                 "the header declares 3 triangles, but 3360 follow: it should read \"NUMPOLLIES 3360\"");
    auto empty = maze::check("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.value.valid, 0);
}

// What check prints of a valid file is the report's: the textures, the
// marked wall, the walls written twice and beyond the borders.
TEST(Library, TheReportHoldsWhatCheckSaysOfAValidFile)
{
    maze_report golden = maze::check(golden_world()).value;
    ASSERT_EQ(golden.valid, 1);
    // Walls by texture number, with every writing counted. They add up to 1680, the same number as
    // half of the 3360 triangles, so the bottom walls written twice are counted twice here.
    const std::int64_t textures[10] = {339, 339, 335, 349, 317, 0, 0, 0, 0, 1};
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(golden.textures[t], textures[t]) << "texture " << t;
    EXPECT_EQ(golden.marked_line, 17);
    EXPECT_EQ(golden.marked_along_x, 1);
    EXPECT_EQ(golden.marked_texture, 9);
    // The ends are in tenths of a unit: 390 to 400 at z 400 is the wall from x 39 to x 40 at z 40,
    // above the top row's last column. Whole tenths let the report hold the place in integers.
    EXPECT_EQ(std::vector<std::int64_t>({golden.marked_from_x, golden.marked_from_z, golden.marked_to_x,
                                         golden.marked_to_z}),
              std::vector<std::int64_t>({390, 400, 400, 400}));
    EXPECT_EQ(golden.written_twice, 39);
    EXPECT_EQ(golden.bottom_twice, 39);
    EXPECT_EQ(golden.beyond_borders, 1);
    EXPECT_EQ(golden.above_top, 1);
    // Of a maze of 30 by 20, the marked wall is above its own top corner.
    maze_report wide = maze::check(maze::write(maze::options(30, 20, 2)).value.world).value;
    // The numbers follow the size: 600 + 30 + 20 + 1 + 30 + 1 = 682 walls, which is what the
    // textures below add up to. The marked wall moves to column 30 and z 20.
    ASSERT_EQ(wide.valid, 1);
    const std::int64_t wide_textures[10] = {125, 149, 133, 138, 136, 0, 0, 0, 0, 1};
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(wide.textures[t], wide_textures[t]) << "texture " << t;
    EXPECT_EQ(std::vector<std::int64_t>({wide.marked_from_x, wide.marked_from_z, wide.marked_to_x,
                                         wide.marked_to_z}),
              std::vector<std::int64_t>({300, 200, 310, 200}));
    EXPECT_EQ(wide.written_twice, 30);
}

#ifndef _WIN32
// A check through a descriptor with MAZE_CHECK_PERFECT: a maze with loops
// breaks a rule, where without the flag its loops are counted.
TEST(Library, APerfectCheckRefusesLoops)
{
    std::string looped = maze::write(maze::with_loops(maze::options(12, 8, 3), 0.5)).value.world;
    std::string path = ::testing::TempDir() + "looped-world.txt";
    {
        // The stream lives in a block of its own, so its destructor writes out and closes the file
        // before the descriptors below open it.
        std::ofstream out(path, std::ios::binary);
        out << looped;
    }
    struct run {
        int flags;
        int valid;
    } runs[] = {{0, 1}, {MAZE_CHECK_PERFECT, 0}};
    // The file is opened again for each run, because a check reads its descriptor onwards and the
    // second run would otherwise start at the end.
    for (const run &r : runs) {
        int fd = ::open(path.c_str(), O_RDONLY | O_BINARY);
        ASSERT_GE(fd, 0);
        maze_report report;
        maze_read_hooks hooks{};
        // The call returns MAZE_OK in both runs: refusing the loops is a verdict on the file, told
        // in the report, not a failure to check it.
        EXPECT_EQ(maze_check_fd_with(fd, r.flags, &hooks, &report), MAZE_OK);
        ::close(fd);
        EXPECT_EQ(report.valid, r.valid) << "flags " << r.flags;
        if (r.valid == 1) {
            EXPECT_GT(report.loops, 0);
            EXPECT_EQ(report.perfect, 0);
        } else {
            EXPECT_STREQ(report.error, "the open wall at x = 10, z = 1 makes a second path between two cells");
            EXPECT_GT(report.error_rule, 0);
        }
    }
    // A perfect maze passes the perfect check; a stop set beforehand stops it.
    int fd = ::open(MAZE_GOLDEN_DIR "/seed-1-world.txt", O_RDONLY | O_BINARY);
    maze_report report;
    EXPECT_EQ(maze_check_fd_with(fd, MAZE_CHECK_PERFECT, nullptr, &report), MAZE_OK);
    EXPECT_EQ(report.valid, 1);
    ::close(fd);
    fd = ::open(MAZE_GOLDEN_DIR "/seed-1-world.txt", O_RDONLY | O_BINARY);
    // Any value but zero counts as a request to stop. Here it is a signal's number, as a signal
    // handler might store it.
    maze_stop_flag stop{SIGTERM};
    maze_read_hooks stopping{};
    stopping.stop = &stop;
    EXPECT_EQ(maze_check_fd_with(fd, 0, &stopping, &report), MAZE_ERROR_STOPPED);
    ::close(fd);
    std::remove(path.c_str());
}
#endif

TEST(Library, AMazeWithoutEndIsMadeInTheMemoryOfOneRowAndClosedWhenAsked)
{
    // Every byte the generator takes, counted: the same for any number of rows.
    struct counted {
        // `now` is what is held at the moment, `most` its peak. `blocks` counts the allocations
        // and is not lowered by a release, so a row that takes memory and gives it back would
        // still show.
        std::atomic<std::size_t> now{0}, most{0}, blocks{0};
    } count;
    maze_allocator a;
    a.context = &count;
    a.allocate = [](void *c, std::size_t size) -> void * {
        auto *k = static_cast<counted *>(c);
        // The size is stored in front of the block handed out, because `release` is given a
        // pointer and no size. The caller gets the address just past that number.
        auto *block = static_cast<std::size_t *>(std::malloc(size + sizeof(std::size_t)));
        if (block == nullptr)
            return nullptr;
        *block = size;
        k->now += size;
        k->blocks += 1;
        // The peak is brought up to date after `now` has been raised, so it includes the block
        // being handed out. The stored size in front of the block is left out of both figures.
        if (k->now > k->most)
            k->most = k->now.load();
        return block + 1;
    };
    a.release = [](void *c, void *p) {
        if (p == nullptr)
            return;
        // Steps back over the stored size to the address malloc returned. That is the pointer
        // `free` needs, and the number there is what `now` has to lose.
        auto *block = static_cast<std::size_t *>(p) - 1;
        static_cast<counted *>(c)->now -= *block;
        std::free(block);
    };
    maze_options o = maze::options(10, 0, 99);
    o.allocator = &a;
    maze_generator *g = nullptr;
    ASSERT_EQ(maze_generator_new(&o, &g), MAZE_OK);
    // The peak once the generator exists and before any row is made. The check after a million
    // rows compares against it, so memory that grows with the rows fails however slowly it grows.
    std::size_t after_start = count.most;
    maze_row row;
    for (int r = 0; r < 1000000; ++r) {
        ASSERT_EQ(maze_generator_next_row(g, &row), MAZE_OK);
        ASSERT_EQ(row.last, 0);
    }
    EXPECT_EQ(row.index, 999999u);
    ASSERT_EQ(maze_generator_close(g, &row), MAZE_OK);
    EXPECT_EQ(row.last, 1);
    for (std::uint32_t c = 1; c <= 10; ++c)
        EXPECT_GE(row.cells[c - 1].below, 0);
    EXPECT_EQ(maze_generator_next_row(g, &row), MAZE_ERROR_FINISHED);
    // Closing a maze that has already ended gives the finished status, as asking for another row
    // does, and hands over nothing new.
    EXPECT_EQ(maze_generator_close(g, &row), MAZE_ERROR_FINISHED);
    EXPECT_EQ(count.most, after_start);
    // Both allocations of the whole run happen when the generator is made or as rows follow; with
    // the peak unchanged and this count at two, a row can't be taking fresh memory.
    EXPECT_EQ(count.blocks, 2u);
    EXPECT_LT(count.most, 1024u);
    maze_generator_free(g);
    EXPECT_EQ(count.now, 0u);
}

TEST(Library, TheWorldFileIsWrittenInTheCallersMemoryAlone)
{
    // An arena of the caller's, handed out in turn and never given back
    // until the call ends; and the heap's bytes in use seen from inside
    // the sinks, while the call runs, against those before it.
    struct arena {
        // `used` is the end of the last block and includes the gaps for alignment; `asked` adds up
        // the requested sizes alone. The two heap figures are filled in around and during the call
        // under test.
        std::vector<unsigned char> room;
        std::size_t used = 0, asked = 0;
        std::size_t heap_before = 0, heap_most = 0;
    } ar;
    ar.room.resize(1 << 20);
    maze_allocator a;
    a.context = &ar;
    a.allocate = [](void *c, std::size_t size) -> void * {
        auto *r = static_cast<arena *>(c);
        // Rounds the start up to a multiple of 16. With 20 bytes used, 20 + 15 is 35, and clearing
        // the low four bits gives 32, so the next block starts there and twelve bytes are left
        // unused.
        std::size_t at = (r->used + 15) & ~std::size_t{15};
        // A full arena returns null as a failed allocation does, and the call under test then has
        // to end with an error instead of MAZE_OK.
        if (at + size > r->room.size())
            return nullptr;
        r->used = at + size;
        r->asked += size;
        return r->room.data() + at;
    };
    a.release = [](void *, void *) {};
    // The lambda captures nothing, so it converts to the plain function pointer that `seen` holds,
    // and the sink can call it in the middle of a write.
    auto heap_in_use = []() -> std::size_t {
#ifdef __GLIBC__
        struct mallinfo2 m = mallinfo2();
        // Adds the bytes in ordinary blocks to those in blocks that malloc maps separately. Large
        // buffers are usually of the second kind, and the first figure alone would miss them.
        return m.uordblks + m.hblkhd;
#else
        // Without glibc there is no such figure. Zero before and zero during the call make the
        // growth zero, so the heap check passes there without measuring anything, while the other
        // checks still count.
        return 0;
#endif
    };
    struct seen {
        std::string bytes;
        arena *ar;
        std::size_t (*heap)();
    };
    auto sink = [](void *c, const void *bytes, std::size_t n) -> int {
        auto *x = static_cast<seen *>(c);
        // The heap is read before the bytes are appended, so that what the sink itself does is not
        // taken for memory used by the call.
        std::size_t now = x->heap();
        if (now > x->ar->heap_most)
            x->ar->heap_most = now;
        x->bytes.append(static_cast<const char *>(bytes), n);
        return 0;
    };
    for (double loops : {0.0, 0.5}) {
        maze_options o = maze::with_loops(maze::options(300, 200, 5), loops);
        auto expected = maze::write(o);
        ASSERT_TRUE(expected);
        o.allocator = &a;
        seen world{{}, &ar, heap_in_use}, picture{{}, &ar, heap_in_use};
        // Room for the whole output is set aside beforehand. Without it the strings would grow
        // inside the sink, and their heap blocks would be counted against the call.
        world.bytes.reserve(expected.value.world.size());
        picture.bytes.reserve(expected.value.picture.size());
        // The arena is wound back for the next round, which is fine because the previous call has
        // ended. `heap_before` is read after the reservations above, so these belong to the
        // starting level.
        ar.used = ar.asked = 0;
        ar.heap_before = ar.heap_most = heap_in_use();
        ASSERT_EQ(maze_write(&o, sink, &world, sink, &picture), MAZE_OK) << loops;
        EXPECT_EQ(world.bytes, expected.value.world) << loops;
        EXPECT_EQ(picture.bytes, expected.value.picture) << loops;
        // The run's two 64 KiB buffers are among what the arena gave.
        EXPECT_GE(ar.asked, std::size_t{2 * 65536}) << loops;
        // Less than 16 KiB of growth is allowed, well under one of the 64 KiB buffers. A run that
        // took a buffer from the heap instead of the arena would go past it.
        EXPECT_LT(ar.heap_most - ar.heap_before, std::size_t{16384}) << loops << ": the heap grew while the call ran";
    }
}

#ifndef _WIN32
// All that `fd` holds, read to its end on a thread of its own, so that a
// writer into a pipe is never held up.
struct pipe_reader {
    int ends[2] = {-1, -1};
    std::string bytes;
    std::thread reader;

    pipe_reader()
    {
        if (::pipe(ends) != 0)
            return;
        // The thread reads until `read` returns 0, which happens once the last writing end is
        // closed, or until an error. It alone touches `bytes` while it runs, so no lock is needed.
        reader = std::thread([this] {
            char chunk[65536];
            ssize_t n;
            while ((n = ::read(ends[0], chunk, sizeof chunk)) > 0)
                bytes.append(chunk, static_cast<std::size_t>(n));
        });
    }
    // The bytes, once the writing end is closed.
    const std::string &all()
    {
        // The order matters: closing the writing end gives the thread its end of file, and joining
        // first would wait for ever. Setting the end to -1 and testing `joinable` let `all` be
        // called again, as the destructor does.
        if (ends[1] >= 0)
            ::close(ends[1]);
        ends[1] = -1;
        if (reader.joinable())
            reader.join();
        return bytes;
    }
    ~pipe_reader()
    {
        // A test that leaves early may not have called `all`. The thread has to be joined before
        // it is destroyed, since destroying a joinable std::thread ends the program. The reading
        // end is closed after the join because the thread uses it until then.
        all();
        if (ends[0] >= 0)
            ::close(ends[0]);
    }
};

TEST(Library, TheWorldFileIsWrittenIntoDescriptorsAsIntoSinks)
{
    struct written_case {
        maze_options options;
        bool behind;
    };
    // Covers the default options, a small maze with loops and a bias, and two large ones with the
    // writer behind. In the two small cases the hook stays null, so the same comparisons run with
    // and without it.
    const written_case cases[] = {
        {maze::options(), false},
        {maze::with_bias(maze::with_loops(maze::options(30, 20, 2), 1), 0.2), false},
        // 18 MB: the writer behind takes over past 8 MiB.
        {maze::options(300, 300, 7), true},
        {maze::with_loops(maze::options(300, 300, 7), 0.5), true},
    };
    for (const written_case &c : cases) {
        auto expected = maze::write(c.options);
        ASSERT_TRUE(expected);
        pipe_reader world, picture;
        maze_write_hooks hooks{};
        hooks.writer = c.behind ? maze_writer_behind() : nullptr;
        // The two outputs go to separate pipes, each with its own reading thread, so it doesn't
        // matter in which order the call fills them.
        ASSERT_EQ(maze_write_fd(&c.options, world.ends[1], picture.ends[1], &hooks), MAZE_OK);
        EXPECT_EQ(world.all(), expected.value.world) << c.options.columns;
        EXPECT_EQ(picture.all(), expected.value.picture) << c.options.columns;
        EXPECT_EQ(hooks.picture_written, expected.value.picture.size());
        // The sum stands for both: error numbers are positive, so it is zero just when neither
        // output failed.
        EXPECT_EQ(hooks.world_error + hooks.picture_error, 0);
    }
}

TEST(Library, AWriteIntoDescriptorsStopsWhenAskedAndSaysWhatFailed)
{
    maze_options o = maze::options(50, 40, 3);
    // The rows made, told after each one; the flag set after the fifth.
    struct told {
        std::vector<std::uint64_t> rows;
        maze_stop_flag stop{0};
    } t;
    {
        pipe_reader world;
        maze_write_hooks hooks{};
        hooks.stop = &t.stop;
        hooks.context = &t;
        // A hook is a plain function pointer, so the lambda may not capture. Its state comes in
        // through `context`, which was set to the struct above.
        hooks.rows_made = [](void *c, std::uint64_t rows) {
            auto *x = static_cast<told *>(c);
            x->rows.push_back(rows);
            if (rows == 5)
                x->stop.store(1);
        };
        EXPECT_EQ(maze_write_fd(&o, world.ends[1], -1, &hooks), MAZE_ERROR_STOPPED);
        // The flag is set from inside the hook at row five, and there must be no sixth call: the
        // stop is noticed before another row is made.
        EXPECT_EQ(t.rows, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
        EXPECT_LT(world.all().size(), maze::write(o).value.world.size()) << "the rest of the file not written";
    }
    {
        // Every row told when nothing stops it, the last but one the last told.
        pipe_reader world;
        told all;
        maze_write_hooks hooks{};
        hooks.context = &all;
        hooks.rows_made = [](void *c, std::uint64_t rows) { static_cast<told *>(c)->rows.push_back(rows); };
        ASSERT_EQ(maze_write_fd(&o, world.ends[1], -1, &hooks), MAZE_OK);
        ASSERT_EQ(all.rows.size(), 39u);
        EXPECT_EQ(all.rows.back(), 39u);
    }
    // A world file that cannot be written: the status and the reason; a
    // picture that cannot be: the world file is still written whole.
    int read_only = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(read_only, 0);
    maze_write_hooks hooks{};
    EXPECT_EQ(maze_write_fd(&o, read_only, -1, &hooks), MAZE_ERROR_WRITE);
    EXPECT_EQ(hooks.world_error, EBADF);
    {
        pipe_reader world;
        maze_write_hooks h{};
        // A failed picture leaves the status at MAZE_OK, and the hook's `picture_error` is the one
        // sign of it. A caller who wants the picture has to look there.
        EXPECT_EQ(maze_write_fd(&o, world.ends[1], read_only, &h), MAZE_OK);
        EXPECT_EQ(h.picture_error, EBADF);
        EXPECT_EQ(h.world_error, 0);
        EXPECT_EQ(world.all(), maze::write(o).value.world);
    }
    ::close(read_only);
    // -1 stands for an output not wanted. Leaving out both gives the call nothing to do and is
    // refused, and so is another negative number such as -2.
    EXPECT_EQ(maze_write_fd(&o, -1, -1, nullptr), MAZE_ERROR_ARGUMENT);
    EXPECT_EQ(maze_write_fd(&o, 1, -2, nullptr), MAZE_ERROR_ARGUMENT);
    EXPECT_EQ(maze_write_fd(nullptr, 1, -1, nullptr), MAZE_ERROR_ARGUMENT);
    // 100000 by 100000 is ten thousand million cells and over twice as many triangles, far past
    // 2^31, so the size itself is refused.
    maze_options too_large = maze::options(100000, 100000);
    EXPECT_EQ(maze_write_fd(&too_large, 1, -1, nullptr), MAZE_ERROR_SIZE);
}
#endif

// The figures that tell two read worlds apart.
std::string figures_of(const maze::world &w)
{
    // Figures that can't be had become the error's message, so a comparison of two worlds then
    // fails with a readable reason.
    auto s = w.stats();
    if (!s)
        return s.message();
    return std::to_string(s.value.cells) + " " + std::to_string(s.value.dead_ends) + " " +
           std::to_string(s.value.longest_path) + " " + std::to_string(s.value.solution_length) + " " +
           std::to_string(s.value.loops);
}

TEST(Library, AWorldIsReadFromADescriptorAsFromItsBytes)
{
    const std::string path = MAZE_GOLDEN_DIR "/seed-1-world.txt";
    auto from_bytes = maze::world::read(golden_world());
    ASSERT_TRUE(from_bytes);
    int fd = ::open(path.c_str(), O_RDONLY | O_BINARY);
    ASSERT_GE(fd, 0);
    maze_report report;
    auto from_file = maze::world::read_fd(fd, &report);
    ::close(fd);
    ASSERT_TRUE(from_file) << from_file.message();
    EXPECT_EQ(report.valid, 1);
    EXPECT_EQ(figures_of(from_file.value), figures_of(from_bytes.value));
    // In the order figures_of joins them: 1560 cells, 460 dead ends, a longest path of 201 cells,
    // a way out of 191, and no loops. The check against the bytes alone would pass if both
    // readings were wrong in the same way.
    EXPECT_EQ(figures_of(from_file.value), "1560 460 201 191 0");
    EXPECT_EQ(from_file.value.glb().value, from_bytes.value.glb().value);
#ifndef _WIN32
    // A pipe, and a broken file through one: check's first error and line.
    maze_options looped = maze::with_loops(maze::options(120, 80, 3), 0.5);
    std::string loop_world = maze::write(looped).value.world;
    std::string broken = golden_world();
    broken.replace(broken.find("\r\n& 3"), 7, "\r\n& 7");
    for (const std::string *bytes : {&loop_world, &broken}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // The writing is done on a second thread because a pipe holds a limited amount. On one
        // thread, the write would wait for a reader that has not started.
        std::thread writer([&] {
            std::size_t done = 0;
            while (done < bytes->size()) {
                // A write into a pipe may take part of what it is given, so the loop goes on from
                // `done` until all bytes are through or the pipe gives an error.
                ssize_t n = ::write(ends[1], bytes->data() + done, bytes->size() - done);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            ::close(ends[1]);
        });
        maze_report piped;
        auto read = maze::world::read_fd(ends[0], &piped);
        writer.join();
        ::close(ends[0]);
        if (bytes == &loop_world) {
            ASSERT_TRUE(read) << read.message();
            EXPECT_EQ(figures_of(read.value), figures_of(maze::world::read(loop_world).value));
            EXPECT_GT(piped.loops, 0);
        } else {
            EXPECT_EQ(read.status, MAZE_ERROR_INVALID);
            // The same broken bytes are checked directly from memory, and the report from the pipe
            // must agree in line, rule and text. A line above 1 shows that the error lies past the
            // header.
            maze_report direct = maze::check(broken).value;
            EXPECT_EQ(piped.error_line, direct.error_line);
            EXPECT_EQ(piped.error_rule, direct.error_rule);
            EXPECT_STREQ(piped.error, direct.error);
            EXPECT_GT(piped.error_line, 1);
        }
    }
    // The hooks: the bytes read told as they come, to the file's size; a
    // stop set beforehand stops the reading; a file with no maze says why.
    struct told {
        std::vector<std::int64_t> bytes;
    } t;
    maze_read_hooks hooks{};
    hooks.context = &t;
    hooks.bytes_read = [](void *c, std::int64_t bytes) { static_cast<told *>(c)->bytes.push_back(bytes); };
    hooks.size_known = 1;
    hooks.size = static_cast<std::int64_t>(golden_world().size());
    fd = ::open(path.c_str(), O_RDONLY | O_BINARY);
    auto hooked = maze::world::read_fd(fd, nullptr, &hooks);
    ::close(fd);
    ASSERT_TRUE(hooked) << hooked.message();
    ASSERT_FALSE(t.bytes.empty());
    // The hook is told a running total, not the size of the last piece, so the numbers may not
    // fall and the last must equal the file's size.
    EXPECT_TRUE(std::is_sorted(t.bytes.begin(), t.bytes.end()));
    EXPECT_EQ(t.bytes.back(), hooks.size);
    maze_stop_flag stop{SIGINT};
    maze_read_hooks stopping{};
    stopping.stop = &stop;
    fd = ::open(path.c_str(), O_RDONLY | O_BINARY);
    EXPECT_EQ(maze::world::read_fd(fd, nullptr, &stopping).status, MAZE_ERROR_STOPPED);
    ::close(fd);
    // The maze and one wall off the grid, from (2.5, 3) to (3.5, 3).
    std::string off = golden_world();
    off.replace(0, off.find("\r\n"), "NUMPOLLIES 3362");
    off += "\r\n$ 0\r\n& 1\r\n@ 1\r\n2.5 1.0 3.0    0.0  1.0\r\n2.5 0.0 3.0    0.0  0.0\r\n"
           "3.5 0.0 3.0    1.0  0.0\r\n\r\n& 1\r\n\r\n@ 1\r\n2.5 1.0 3.0    0.0  1.0\r\n"
           "3.5 1.0 3.0    1.0  1.0\r\n3.5 0.0 3.0    1.0  0.0\r\n";
    {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::thread writer([&] {
            (void)!::write(ends[1], off.data(), off.size());
            ::close(ends[1]);
        });
        maze_read_hooks why{};
        maze_report said;
        EXPECT_EQ(maze::world::read_fd(ends[0], &said, &why).status, MAZE_ERROR_NOT_A_MAZE);
        writer.join();
        ::close(ends[0]);
        EXPECT_STREQ(why.no_maze, "the walls are not all on the unit grid: there is no maze to walk");
        // The file breaks no rule; it just holds no maze to walk. The status, the reason in the
        // hooks and the report therefore say different things, and all three are checked.
        EXPECT_EQ(said.valid, 1) << said.error;
    }
    // A folder cannot be read, and says why; a descriptor that is not
    // open, neither.
    int folder = ::open(MAZE_GOLDEN_DIR, O_RDONLY);
    ASSERT_GE(folder, 0);
    maze_world *none = nullptr;
    maze_read_hooks failed{};
    EXPECT_EQ(maze_world_read_fd(folder, &failed, &none, nullptr), MAZE_ERROR_READ);
    EXPECT_EQ(failed.read_error, EISDIR);
    EXPECT_EQ(none, nullptr);
    ::close(folder);
    // The descriptor has just been closed but is still a number from 0 up, so the call gets as far
    // as reading and fails there. The -1 below is turned down as an argument instead.
    EXPECT_EQ(maze_world_read_fd(folder, nullptr, &none, nullptr), MAZE_ERROR_READ);
#endif
    maze_world *untouched = nullptr;
    EXPECT_EQ(maze_world_read_fd(-1, nullptr, &untouched, nullptr), MAZE_ERROR_ARGUMENT);
    EXPECT_EQ(maze_world_read_fd(0, nullptr, nullptr, nullptr), MAZE_ERROR_ARGUMENT);
}

// A world read for its models alone: walls off the grid kept for the OBJ
// set (MAZE_READ_WALLS), the calls that walk a maze refused; the models'
// options: no floor, the caller's PNG files as they are, a solid's plate
// and height, and its size told.
TEST(Library, AWorldReadForItsModelsMakesThemAsAsked)
{
    std::string off = golden_world();
    off.replace(0, off.find("\r\n"), "NUMPOLLIES 3362");
    off += "\r\n$ 0\r\n& 1\r\n@ 1\r\n2.5 1.0 3.0    0.0  1.0\r\n2.5 0.0 3.0    0.0  0.0\r\n"
           "3.5 0.0 3.0    1.0  0.0\r\n\r\n& 1\r\n\r\n@ 1\r\n2.5 1.0 3.0    0.0  1.0\r\n"
           "3.5 1.0 3.0    1.0  1.0\r\n3.5 0.0 3.0    1.0  0.0\r\n";
    maze_world *w = nullptr;
    // No flags and MAZE_READ_GRID both refuse the stray wall, and `w` must still be null after
    // them. The 4 in the third call is a flag that is not known, which is an argument error,
    // whatever the file holds.
    EXPECT_EQ(maze_world_read_with(off.data(), off.size(), 0, &w, nullptr), MAZE_ERROR_NOT_A_MAZE);
    EXPECT_EQ(maze_world_read_with(off.data(), off.size(), MAZE_READ_GRID, &w, nullptr), MAZE_ERROR_NOT_A_MAZE);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(maze_world_read_with(off.data(), off.size(), 4, &w, nullptr), MAZE_ERROR_ARGUMENT);
    ASSERT_EQ(maze_world_read_with(off.data(), off.size(), MAZE_READ_WALLS, &w, nullptr), MAZE_OK);
    maze_stats figures;
    std::int64_t columns = 0;
    maze_solid solid{4, 0.2, 0.2, 0, 0, 0, 0, 0};
    std::string bytes;
    // The world exists, yet the calls that need cells and ways have nothing to work on. They must
    // say so and leave `bytes` empty, which is checked after the last of them.
    EXPECT_EQ(maze_world_stats(w, &figures), MAZE_ERROR_NOT_A_MAZE);
    EXPECT_EQ(maze_world_size(w, &columns, nullptr, nullptr), MAZE_ERROR_NOT_A_MAZE);
    EXPECT_EQ(maze_world_write_stl_with(w, &solid, maze::append_to_string, &bytes), MAZE_ERROR_NOT_A_MAZE);
    EXPECT_EQ(maze_world_write_glb_with(w, nullptr, maze::append_to_string, &bytes), MAZE_ERROR_NOT_A_MAZE);
    EXPECT_TRUE(bytes.empty());
    std::vector<std::pair<std::string, std::string>> set;
    ASSERT_EQ(maze_world_write_obj_with(w, "m", nullptr, maze::append_to_file_list, &set), MAZE_OK);
    // Seven images, the material file and the model make nine, and the model comes last, at index
    // 8.
    ASSERT_EQ(set.size(), 9u);
    // The wall off the grid stands in the model where the file has it.
    EXPECT_NE(set[8].second.find("v 2.5 1.0 3.0\n"), std::string::npos) << set[8].second.substr(0, 400);
    // Its map draws the wall off the grid as it stands, from x 2.5 to 3.5
    // (the highest column at the left: the margin of 40 pixels, then 16
    // a unit from x 40), half a cell off the grid's walls; a way needs a
    // maze.
    std::string map;
    ASSERT_EQ(maze_world_write_map(w, nullptr, maze::append_to_string, &map), MAZE_OK);
    EXPECT_EQ(map.compare(0, 5, "<?xml"), 0);
    // Worked out for this wall: x 2.5 is drawn at 40 + (40 - 2.5) * 16 = 640 and x 3.5 at 40 + (40
    // - 3.5) * 16 = 624, so the stroke runs from 640 leftwards to 624.
    EXPECT_NE(map.find("M640 648H624"), std::string::npos) << map.substr(0, 800);
    maze_way *no_way = nullptr;
    EXPECT_EQ(maze_world_way(w, nullptr, maze_place{1, 0}, &no_way), MAZE_ERROR_NOT_A_MAZE);
    maze_world_free(w);

    auto golden = maze::world::read(golden_world());
    ASSERT_TRUE(golden);
    const maze_world *g = golden.value.get();
    std::string plain, floorless, own_files;
    ASSERT_EQ(maze_world_write_glb(g, maze::append_to_string, &plain), MAZE_OK);
    maze_model_options options{};
    options.no_floor = 1;
    ASSERT_EQ(maze_world_write_glb_with(g, &options, maze::append_to_string, &floorless), MAZE_OK);
    EXPECT_LT(floorless.size(), plain.size());
    // The options are also written to: `size` receives the number of bytes in the model, which is
    // why they are handed over by a pointer that isn't const.
    EXPECT_EQ(options.size, floorless.size());
    EXPECT_EQ(floorless.find("\"floor\""), std::string::npos);
    EXPECT_NE(plain.find("\"floor\""), std::string::npos);
    // The program's own images given as PNG files make the same bytes.
    std::string pngs[MAZE_IMAGE_COUNT];
    maze_png files[MAZE_IMAGE_COUNT];
    // The marked wall's texture is number 9 and there are no images for 5 to 8, so an image's
    // place in the array is not its texture number. Index 5 is texture 9.
    const char *numbers[] = {"0", "1", "2", "3", "4", "9"};
    for (int i = 0; i < MAZE_IMAGE_COUNT; ++i) {
        pngs[i] = read_file_bytes(std::string(MAZE_GOLDEN_DIR "/textures/") + numbers[i] + ".png");
        // A maze_png here points into the strings of `pngs` and owns nothing, so those strings
        // must stay alive and unchanged for as long as `files` is used.
        files[i] = maze_png{pngs[i].data(), pngs[i].size()};
    }
    maze_model_options given{};
    given.png_files = files;
    ASSERT_EQ(maze_world_write_glb_with(g, &given, maze::append_to_string, &own_files), MAZE_OK);
    EXPECT_TRUE(own_files == plain) << "the own images given as files made other bytes";
    // In another order, each number takes the file given for it.
    std::reverse(files, files + MAZE_IMAGE_COUNT);
    std::string reversed;
    ASSERT_EQ(maze_world_write_glb_with(g, &given, maze::append_to_string, &reversed), MAZE_OK);
    EXPECT_TRUE(reversed != plain) << "the files given in another order made the same model";
    // The model holds the same images, just exchanged between the textures, so its bytes differ
    // while its size doesn't.
    EXPECT_EQ(reversed.size(), plain.size());
    // Turned back, because the cases below copy `files` and change one entry. They need the other
    // entries to be right.
    std::reverse(files, files + MAZE_IMAGE_COUNT);
    // Not a PNG file, an image too large, or pixels and files both: refused.
    std::string not_png = "GIF89a and more bytes than a header";
    std::string too_wide = pngs[0];
    // Bytes 16 to 19 of a PNG file are the width, highest byte first: 0x00001001 is 4096 + 1 =
    // 4097. The image data is left as it was, since the header alone has to be enough for the
    // refusal.
    too_wide[16] = 0, too_wide[17] = 0, too_wide[18] = 0x10, too_wide[19] = 0x01;  // 4097 pixels
    maze_image pixels[MAZE_IMAGE_COUNT] = {};
    for (const char *bad : {"not a PNG", "too wide", "both"}) {
        maze_png changed[MAZE_IMAGE_COUNT];
        std::copy(files, files + MAZE_IMAGE_COUNT, changed);
        maze_model_options o{};
        o.png_files = changed;
        // The first letter picks the case: 'n' replaces a file with something that isn't a PNG,
        // 't' uses the one too wide, and 'b' adds pixels to a full set of good files. The names
        // serve as messages too.
        if (bad[0] == 'n')
            changed[3] = maze_png{not_png.data(), not_png.size()};
        else if (bad[0] == 't')
            changed[5] = maze_png{too_wide.data(), too_wide.size()};
        else
            o.images = pixels;
        std::string none;
        std::vector<std::pair<std::string, std::string>> no_set;
        EXPECT_EQ(maze_world_write_glb_with(g, &o, maze::append_to_string, &none), MAZE_ERROR_ARGUMENT) << bad;
        EXPECT_EQ(maze_world_write_obj_with(g, "m", &o, maze::append_to_file_list, &no_set), MAZE_ERROR_ARGUMENT)
            << bad;
        EXPECT_TRUE(none.empty() && no_set.empty()) << bad;
    }
    // A solid: the plate a fifth of a cell and walls a cell high are the
    // plain call's; its size follows the cell, the wall and the height.
    std::string stl, stl_with, taller;
    ASSERT_EQ(maze_world_write_stl(g, 4, 0.2, maze::append_to_string, &stl), MAZE_OK);
    ASSERT_EQ(maze_world_write_stl_with(g, &solid, maze::append_to_string, &stl_with), MAZE_OK);
    EXPECT_TRUE(stl_with == stl) << "the solid of the plain call and of its options differ";
    // 39 cells and one wall's thickness of 0.2 cell make 39.2 cells, at 4 a cell. In height, the
    // plate is 0.2 * 4 = 0.8, and a height given as 0 means walls as high as a cell, so 4 more.
    EXPECT_NEAR(solid.size_x, 39.2 * 4, 1e-9);
    EXPECT_NEAR(solid.size_y, 40.2 * 4 + 5, 1e-9);  // the exit's mark, out of the top border
    EXPECT_NEAR(solid.size_z, 0.8 + 4, 1e-9);
    // A binary STL file is an 80-byte header, a 4-byte count and 50 bytes for a facet, so the
    // count follows from the length.
    EXPECT_EQ(solid.facets, (stl.size() - 84) / 50);
    // The plate is half a cell, 0.5 * 4 = 2, and the height is given outright as 10, which makes
    // 12 in all. The call writes the sizes back into this struct.
    maze_solid tall{4, 0.2, 0.5, 10, 0, 0, 0, 0};
    auto tall_stl = golden.value.stl(tall);
    ASSERT_TRUE(tall_stl);
    taller = tall_stl.value;
    EXPECT_NEAR(tall.size_z, 2 + 10, 1e-9);
    EXPECT_TRUE(taller != stl) << "a taller solid made the same bytes";
    auto mapped = golden.value.map();
    ASSERT_TRUE(mapped) << mapped.message();
    const std::string &plain_map = mapped.value;
    EXPECT_EQ(plain_map.find("M640 648H624"), std::string::npos);
    EXPECT_EQ(plain_map.find("<path class=\"way\""), std::string::npos);
    // The map with a way drawn, and a way of another world refused.
    maze_way *way = nullptr;
    // A null start lets the call choose the cell farthest from the target. The way belongs to the
    // world `g` it was found in.
    ASSERT_EQ(maze_world_way(g, nullptr, maze_place{39, 39}, &way), MAZE_OK);
    maze_map_options with_way{1, way};
    std::string drawn;
    ASSERT_EQ(maze_world_write_map(g, &with_way, maze::append_to_string, &drawn), MAZE_OK);
    EXPECT_NE(drawn.find("<path class=\"way\""), std::string::npos);
    EXPECT_NE(drawn.find("<path class=\"t9\""), std::string::npos);
    auto other = maze::world::read(golden_world());
    std::string refused;
    // The second world is read from the very same bytes, yet the way is refused: what counts is
    // the world object it came from, not an equal maze.
    EXPECT_EQ(maze_world_write_map(other.value.get(), &with_way, maze::append_to_string, &refused),
              MAZE_ERROR_ARGUMENT);
    EXPECT_TRUE(refused.empty());
    maze_way_free(way);
    // In turn: no plate, a plate of more than a cell, a height below zero, and a cell too small
    // for its walls. The loop variable is a copy, because the call takes a pointer it can write
    // through.
    for (maze_solid bad : {maze_solid{4, 0.2, 0, 0, 0, 0, 0, 0}, maze_solid{4, 0.2, 1.5, 0, 0, 0, 0, 0},
                           maze_solid{4, 0.2, 0.2, -1, 0, 0, 0, 0}, maze_solid{0.4, 0.2, 0.2, 0, 0, 0, 0, 0}}) {
        std::string none;
        EXPECT_EQ(maze_world_write_stl_with(g, &bad, maze::append_to_string, &none), MAZE_ERROR_ARGUMENT);
        EXPECT_TRUE(none.empty());
    }
}

TEST(Library, TwoGeneratorsOnTwoThreadsKeepToThemselves)
{
    maze_options o = maze::options(200, 200, 12345);
    auto alone = maze::write(o);
    ASSERT_TRUE(alone);
    std::string got[2];
    std::thread threads[2];
    // The thread's number is captured by value, since the loop changes `t` while the threads run.
    // Each thread writes to its own string, and the main thread reads them after the joins.
    for (int t = 0; t < 2; ++t)
        threads[t] = std::thread([&, t] {
            for (int round = 0; round < 3; ++round) {
                auto w = maze::write(o);
                got[t] = w ? w.value.world : std::string("failed");
                // Leaves at the first wrong result, so that a later correct round can't overwrite
                // it before the check at the end.
                if (got[t] != alone.value.world)
                    return;
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(got[0], alone.value.world);
    EXPECT_EQ(got[1], alone.value.world);
}

TEST(Library, EveryBadInputHasItsStatus)
{
    maze_options good = maze::options();
    maze_generator *g = nullptr;
    maze_row row;
    maze_cell cells[4];
    std::int8_t far[2], top[2];
    maze_options wide = maze::options(MAZE_MOST_COLUMNS + 1, 1), none = maze::options(0, 5),
                 huge = maze::options(100000, 100000), endless = maze::options(5, 0);
    // This allocator has a function to give memory and none to take it back, which is an argument
    // error. The one below has both but gives nothing, which is a shortage of memory. The two must
    // not be confused.
    maze_allocator half = {[](void *, std::size_t) -> void * { return nullptr; }, nullptr, nullptr};
    maze_options halved = good;
    halved.allocator = &half;
    maze_allocator empty = {[](void *, std::size_t) -> void * { return nullptr; },
                            [](void *, void *) {}, nullptr};
    maze_options starved = good;
    starved.allocator = &empty;
    // The bounds of a share are 0 and 1. The NaN has a case of its own because comparisons with it
    // are false: a test written as below 0 or above 1 would let it through.
    maze_options below = maze::with_loops(good, -0.1), past = maze::with_loops(good, 1.5),
                 nan_loops = maze::with_loops(good, std::nan("")), biased = maze::with_bias(good, 2);
    maze_report report;
    // The calls run while this array is being filled, from first to last, so all statuses exist
    // before the loop looks at one. The calls that take `&g` share the one pointer, which is
    // checked at the end.
    struct {
        const char *what;
        maze_status got, wanted;
    } cases[] = {
        {"a generator of no options", maze_generator_new(nullptr, &g), MAZE_ERROR_ARGUMENT},
        {"a generator into nowhere", maze_generator_new(&good, nullptr), MAZE_ERROR_ARGUMENT},
        {"a generator of no columns", maze_generator_new(&none, &g), MAZE_ERROR_SIZE},
        {"a generator of too many columns", maze_generator_new(&wide, &g), MAZE_ERROR_SIZE},
        {"an allocator with one function", maze_generator_new(&halved, &g), MAZE_ERROR_ARGUMENT},
        {"an allocator that gives nothing", maze_generator_new(&starved, &g), MAZE_ERROR_MEMORY},
        {"the next row of no generator", maze_generator_next_row(nullptr, &row), MAZE_ERROR_ARGUMENT},
        {"closing no generator", maze_generator_close(nullptr, &row), MAZE_ERROR_ARGUMENT},
        {"a whole maze in too little room", maze_make(&good, cells, 4, far, 2, top, 2), MAZE_ERROR_SIZE},
        {"a whole maze into nowhere", maze_make(&good, nullptr, 0, far, 2, top, 2), MAZE_ERROR_ARGUMENT},
        {"a whole maze without end", maze_make(&endless, cells, 4, far, 2, top, 2), MAZE_ERROR_SIZE},
        {"a world file past 2^31 triangles", maze_write(&huge, nullptr, nullptr, nullptr, nullptr),
         MAZE_ERROR_SIZE},
        {"a world file of a maze without end", maze_write(&endless, nullptr, nullptr, nullptr, nullptr),
         MAZE_ERROR_SIZE},
        {"a world file with no memory", maze_write(&starved, nullptr, nullptr, nullptr, nullptr),
         MAZE_ERROR_MEMORY},
        {"loops below 0", maze_generator_new(&below, &g), MAZE_ERROR_ARGUMENT},
        {"loops past 1", maze_write(&past, nullptr, nullptr, nullptr, nullptr), MAZE_ERROR_ARGUMENT},
        {"loops not a number", maze_make(&nan_loops, cells, 4, far, 2, top, 2), MAZE_ERROR_ARGUMENT},
        {"a bias past 1", maze_generator_new(&biased, &g), MAZE_ERROR_ARGUMENT},
        {"checking no bytes into a report", maze_check_bytes(nullptr, 5, nullptr), MAZE_ERROR_ARGUMENT},
        {"checking a closed descriptor", maze_check_fd(-1, nullptr), MAZE_ERROR_ARGUMENT},
        {"checking with a flag unknown", maze_check_fd_with(0, 2, nullptr, &report), MAZE_ERROR_ARGUMENT},
        {"checking into no report", maze_check_fd_with(0, 0, nullptr, nullptr), MAZE_ERROR_ARGUMENT},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.got, c.wanted) << c.what << ": " << maze_status_message(c.got);
        EXPECT_STRNE(maze_status_message(c.got), "an unknown status");
    }
    // After all the refused calls the pointer must still be null, so a failed call leaves nothing
    // behind that a caller would have to free.
    EXPECT_EQ(g, nullptr);
    maze_generator_free(nullptr);
}

TEST(Library, ASinkThatFailsHalfWayStopsTheCall)
{
    struct budget {
        std::size_t left;
        std::string taken;
    };
    auto sink = [](void *c, const void *bytes, std::size_t length) -> int {
        auto *b = static_cast<budget *>(c);
        // A piece that doesn't fit is refused whole, so what was taken ends at the boundary of a
        // piece and can't exceed the budget. Returning anything but zero is how a sink reports
        // failure.
        if (length > b->left)
            return 1;
        b->left -= length;
        b->taken.append(static_cast<const char *>(bytes), length);
        return 0;
    };
    maze_options o = maze::options(300, 300, 8);
    budget world{200000, {}}, picture{1u << 30, {}};
    EXPECT_EQ(maze_write(&o, sink, &world, sink, &picture), MAZE_ERROR_SINK);
    EXPECT_LE(world.taken.size(), 200000u);
    EXPECT_GT(world.taken.size(), 0u);
    // What was taken is the start of the file, nothing else.
    auto whole = maze::write(o);
    ASSERT_TRUE(whole);
    // Compares just as many bytes as were taken with the start of the full file. A piece sent
    // twice, left out or out of order would show here.
    EXPECT_EQ(whole.value.world.compare(0, world.taken.size(), world.taken), 0);
    budget picture_only{100, {}};
    EXPECT_EQ(maze_write(&o, nullptr, nullptr, sink, &picture_only), MAZE_ERROR_SINK);
}

TEST(Library, AReadWorldGivesTheProgramsWayFiguresAndModels)
{
    std::string world = golden_world();
    maze_world *w = nullptr;
    maze_report report;
    ASSERT_EQ(maze_world_read(world.data(), world.size(), &w, &report), MAZE_OK);
    ASSERT_EQ(report.valid, 1);
    std::int64_t columns = 0, rows = 0;
    maze_place exit{};
    ASSERT_EQ(maze_world_size(w, &columns, &rows, &exit), MAZE_OK);
    EXPECT_EQ(columns, 39);
    EXPECT_EQ(rows, 40);
    EXPECT_EQ(exit.column, 39);
    EXPECT_EQ(exit.row, 39);
    // What `maze-world solve --from 1,0` says: 144 cells, 1 0, 2 0, 2 1 ... 39 39.
    std::size_t length = 0;
    // With no room at all the call still tells the length, so a caller can ask first, make a
    // vector of that size and call again. The status is MAZE_ERROR_SIZE both for this question and
    // for a buffer too small.
    EXPECT_EQ(maze_world_solve(w, {1, 0}, exit, nullptr, 0, &length), MAZE_ERROR_SIZE);
    EXPECT_EQ(length, 144u);
    std::vector<maze_place> way(length);
    ASSERT_EQ(maze_world_solve(w, {1, 0}, exit, way.data(), way.size(), &length), MAZE_OK);
    // A cell is packed into one number as column * 100 + row, which is unambiguous here because
    // the rows stay below 100. Column 2, row 1 becomes 201, and the exit becomes 3939.
    EXPECT_EQ(way[0].column * 100 + way[0].row, 100);
    EXPECT_EQ(way[1].column * 100 + way[1].row, 200);
    EXPECT_EQ(way[2].column * 100 + way[2].row, 201);
    EXPECT_EQ(way.back().column * 100 + way.back().row, 3939);
    // Every step to a neighbour; and back the other way, the same cells.
    for (std::size_t i = 1; i < way.size(); ++i)
        EXPECT_EQ(std::abs(way[i].column - way[i - 1].column) + std::abs(way[i].row - way[i - 1].row), 1);
    std::vector<maze_place> back(length);
    ASSERT_EQ(maze_world_solve(w, exit, {1, 0}, back.data(), back.size(), &length), MAZE_OK);
    for (std::size_t i = 0; i < way.size(); ++i)
        EXPECT_EQ(back[way.size() - 1 - i].column * 100 + back[way.size() - 1 - i].row,
                  way[i].column * 100 + way[i].row);
    // Columns count from 1 and rows from 0, so column 0 and row 40 are the first ones outside a
    // maze of 39 by 40.
    EXPECT_EQ(maze_world_solve(w, {0, 0}, exit, way.data(), way.size(), &length), MAZE_ERROR_CELL);
    EXPECT_EQ(maze_world_solve(w, {1, 40}, exit, way.data(), way.size(), &length), MAZE_ERROR_CELL);
    // What `maze-world stats` says of it.
    maze_stats stats;
    ASSERT_EQ(maze_world_stats(w, &stats), MAZE_OK);
    EXPECT_EQ(stats.cells, 1560);
    // The four kinds cover all cells: 460 + 699 + 344 + 57 = 1560. Their openings, 460 + 2 * 699 +
    // 3 * 344 + 4 * 57 = 3118, are twice the 1559 passages of a perfect maze.
    EXPECT_EQ(stats.dead_ends, 460);
    EXPECT_EQ(stats.corridors, 699);
    EXPECT_EQ(stats.junctions, 344);
    EXPECT_EQ(stats.crossroads, 57);
    EXPECT_EQ(stats.longest_path, 201);
    EXPECT_EQ(stats.longest_from.column * 100 + stats.longest_from.row, 1422);
    EXPECT_EQ(stats.longest_to.column * 100 + stats.longest_to.row, 3721);
    EXPECT_EQ(stats.solution_length, 191);
    // The way as solve gives it: from the cell farthest from the exit
    // (the way out stats measures), a cell at a time, the same cells as
    // maze_world_solve's; from a cell given; none from outside the maze.
    maze_way *out = nullptr;
    ASSERT_EQ(maze_world_way(w, nullptr, exit, &out), MAZE_OK);
    maze_place first{}, last{};
    std::uint64_t steps = 0;
    ASSERT_EQ(maze_way_ends(out, &first, &last, &steps), MAZE_OK);
    EXPECT_EQ(first.column * 100 + first.row, stats.solution_from.column * 100 + stats.solution_from.row);
    EXPECT_EQ(last.column * 100 + last.row, 3939);
    EXPECT_EQ(steps, static_cast<std::uint64_t>(stats.solution_length));
    std::vector<maze_place> solved(steps);
    ASSERT_EQ(maze_world_solve(w, first, exit, solved.data(), solved.size(), &length), MAZE_OK);
    maze_place cell{};
    std::size_t handed = 0;
    // Walks the way one cell at a time beside the array from maze_world_solve. The ASSERT keeps a
    // way that is too long from reading past that array, and the count after the loop catches one
    // that is too short.
    while (maze_way_next(out, &cell) == MAZE_OK) {
        ASSERT_LT(handed, solved.size());
        EXPECT_EQ(cell.column * 100 + cell.row, solved[handed].column * 100 + solved[handed].row) << handed;
        ++handed;
    }
    EXPECT_EQ(handed, solved.size());
    EXPECT_EQ(maze_way_next(out, &cell), MAZE_ERROR_FINISHED);
    // The picture: unmarked, maze's own; the way marked, * or # in its
    // cells and nothing else changed.
    std::string plain, marked;
    auto append_text = [](void *to, const void *bytes, std::size_t n) -> int {
        static_cast<std::string *>(to)->append(static_cast<const char *>(bytes), n);
        return 0;
    };
    ASSERT_EQ(maze_world_write_picture(w, nullptr, append_text, &plain), MAZE_OK);
    std::string own = read_file_bytes(MAZE_GOLDEN_DIR "/seed-1-picture.txt");
    // The program's picture ends with a text that starts at "Total", which this call doesn't
    // write, so the saved picture is cut there.
    EXPECT_EQ(plain, own.substr(0, own.find("Total")));
    ASSERT_EQ(maze_world_write_picture(w, out, append_text, &marked), MAZE_OK);
    ASSERT_EQ(marked.size(), plain.size());
    std::size_t on_way = 0;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        // A marked cell shows '*' where the plain picture has a space and '#' where it has an
        // underscore. The mark thus still tells whether there is a wall below, and the number of
        // marks must be the number of cells on the way.
        if (marked[i] == '*' || marked[i] == '#') {
            ++on_way;
            EXPECT_EQ(plain[i], marked[i] == '*' ? ' ' : '_') << i;
        } else {
            EXPECT_EQ(plain[i], marked[i]) << i;
        }
    }
    EXPECT_EQ(on_way, steps);
    maze_way_free(out);
    maze_place from{1, 0};
    ASSERT_EQ(maze_world_way(w, &from, exit, &out), MAZE_OK);
    ASSERT_EQ(maze_way_ends(out, &first, nullptr, &steps), MAZE_OK);
    EXPECT_EQ(first.column * 100 + first.row, 100);
    EXPECT_EQ(steps, 144u);
    maze_way_free(out);
    maze_place outside{40, 0};
    EXPECT_EQ(maze_world_way(w, &outside, exit, &out), MAZE_ERROR_CELL);
    // `out` still held the address of the way freed above, so this shows that a refused call sets
    // the pointer to null instead of leaving the old one.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(maze_world_way(w, nullptr, outside, &out), MAZE_ERROR_CELL);
    EXPECT_EQ(maze_world_write_picture(w, nullptr, nullptr, nullptr), MAZE_ERROR_ARGUMENT);
    maze_way_free(nullptr);

    // The models, as the program writes them.
    auto append = [](void *to, const void *bytes, std::size_t n) -> int {
        static_cast<std::string *>(to)->append(static_cast<const char *>(bytes), n);
        return 0;
    };
    std::string glb, stl;
    ASSERT_EQ(maze_world_write_glb(w, append, &glb), MAZE_OK);
    EXPECT_EQ(glb.compare(0, 4, "glTF"), 0);
    // Bytes 8 to 11 of a GLB file are its total length, lowest byte first. The casts to unsigned
    // char keep a byte above 127 from turning negative and spoiling the sum.
    EXPECT_EQ(static_cast<std::size_t>(static_cast<unsigned char>(glb[8]) | static_cast<unsigned char>(glb[9]) << 8 |
                                       static_cast<unsigned char>(glb[10]) << 16 |
                                       static_cast<unsigned>(static_cast<unsigned char>(glb[11])) << 24),
              glb.size());
    ASSERT_EQ(maze_world_write_stl(w, 4.5, 0.2, append, &stl), MAZE_OK);
    std::uint32_t facets = 0;
    std::memcpy(&facets, stl.data() + 80, 4);
    EXPECT_EQ(stl.size(), 84u + 50u * facets);
    EXPECT_EQ(maze_world_write_stl(w, 0.1, 0.2, append, &stl), MAZE_ERROR_ARGUMENT);
    EXPECT_EQ(maze_world_write_glb(w, nullptr, nullptr), MAZE_ERROR_ARGUMENT);
    // The OBJ set: its files in order, the program's own images; a name
    // its lines cannot hold refused before anything is written; a sink
    // that refuses a file stops the call there.
    std::vector<std::pair<std::string, std::string>> files;
    ASSERT_EQ(maze_world_write_obj(w, "m", maze::append_to_file_list, &files), MAZE_OK);
    std::string names;
    for (const auto &f : files)
        names += f.first + " ";
    EXPECT_EQ(names, "m-0.png m-1.png m-2.png m-3.png m-4.png m-9.png m-floor.png m.mtl m.obj ");
    EXPECT_EQ(files[0].second, read_file_bytes(MAZE_GOLDEN_DIR "/textures/0.png"));
    EXPECT_EQ(files[6].second, read_file_bytes(MAZE_GOLDEN_DIR "/textures/floor.png"));
    // The first line and its end take 51 bytes, so a search from byte 60 finds the end of the
    // second. The comparison therefore covers exactly two lines, 64 bytes.
    EXPECT_EQ(files[8].second.compare(0, files[8].second.find('\n', 60) + 1,
                                      "# A maze's walls, from a world file, by maze-world\nmtllib m.mtl\n"),
              0);
    // A blank, both kinds of slash, a line feed and the delete character: the stem goes into lines
    // of the model and the material file and into file names, where these would split or redirect
    // it.
    for (const char *bad : {"a b", "a/b", "a\\b", "a\nb", "a\x7f"}) {
        std::vector<std::pair<std::string, std::string>> none;
        EXPECT_EQ(maze_world_write_obj(w, bad, maze::append_to_file_list, &none), MAZE_ERROR_ARGUMENT) << bad;
        EXPECT_TRUE(none.empty()) << bad;
    }
    // A stem as long as a file's name can take with ".obj" after it, and
    // none, as `export -o .obj` names its set; one byte more is refused.
    std::vector<std::pair<std::string, std::string>> unnamed, longest;
    EXPECT_EQ(maze_world_write_obj(w, "", maze::append_to_file_list, &unnamed), MAZE_OK);
    ASSERT_EQ(unnamed.size(), 9u);
    EXPECT_EQ(unnamed[0].first + " " + unnamed[7].first + " " + unnamed[8].first, "-0.png .mtl .obj");
    EXPECT_EQ(maze_world_write_obj(w, std::string(MAZE_LONGEST_STEM, 'm').c_str(), maze::append_to_file_list,
                                   &longest),
              MAZE_OK);
    EXPECT_EQ(maze_world_write_obj(w, std::string(MAZE_LONGEST_STEM + 1, 'm').c_str(), maze::append_to_file_list,
                                   &files),
              MAZE_ERROR_ARGUMENT);
    EXPECT_EQ(maze_world_write_obj(w, "m", nullptr, nullptr), MAZE_ERROR_ARGUMENT);
    EXPECT_EQ(maze_world_write_obj(nullptr, "m", maze::append_to_file_list, &files), MAZE_ERROR_ARGUMENT);
    struct refusing {
        std::string refused;  // the file refused
        std::vector<std::string> seen;
    };
    for (const char *refused : {"m-9.png", "m.mtl", "m.obj"}) {
        refusing r{refused, {}};
        auto sink = [](void *c, const char *name, const void *, std::size_t) -> int {
            auto *x = static_cast<refusing *>(c);
            // The sink may be called more than once for a file, so a name is noted when it differs
            // from the last one. `seen` is then the list of files in order, and its end is the
            // last file asked for.
            if (x->seen.empty() || x->seen.back() != name)
                x->seen.emplace_back(name);
            return x->refused == name ? 1 : 0;
        };
        EXPECT_EQ(maze_world_write_obj(w, "m", sink, &r), MAZE_ERROR_SINK) << refused;
        EXPECT_EQ(r.seen.back(), refused) << "nothing asked of the sink after the file it refused";
    }

    // The caller's images: each one's PNG in the set, the glb unlike the
    // program's; an image the models cannot take refused by both calls,
    // nothing written.
    std::vector<std::uint8_t> pixels(9 * 7 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 29);
    maze_image images[MAZE_IMAGE_COUNT];
    // Even places get RGB and odd ones RGBA, so that both kinds pass through both models. All of
    // them point to the same pixels, which must outlive the calls below.
    for (int i = 0; i < MAZE_IMAGE_COUNT; ++i)
        images[i] = maze_image{9, 7, i % 2 == 0 ? 3u : 4u, pixels.data()};
    std::vector<std::pair<std::string, std::string>> own_set, given_set;
    ASSERT_EQ(maze_world_write_obj_images(w, "m", nullptr, maze::append_to_file_list, &own_set), MAZE_OK);
    ASSERT_EQ(maze_world_write_obj_images(w, "m", images, maze::append_to_file_list, &given_set), MAZE_OK);
    ASSERT_EQ(given_set.size(), 9u);
    // Null images mean the program's own, so the set equals the earlier one. `files` was also
    // handed to refused calls since then, and the equality shows that these added nothing to it.
    EXPECT_EQ(own_set, files);
    for (int i = 0; i < MAZE_IMAGE_COUNT; ++i) {
        const std::string &png = given_set[static_cast<std::size_t>(i)].second;
        EXPECT_NE(png, files[static_cast<std::size_t>(i)].second) << i;
        // IHDR: 9 x 7 pixels, 8 bits, RGB (2) or RGBA (6).
        ASSERT_GT(png.size(), 26u);
        // Ten bytes from offset 16: four of width, four of height, the bit depth and the colour
        // type. The string is built with its length of 9, because the zero bytes would otherwise
        // end it at once.
        EXPECT_EQ(png.substr(16, 10), std::string("\0\0\0\x09\0\0\0\x07\x08", 9) + (i % 2 == 0 ? '\x02' : '\x06'))
            << i;
    }
    EXPECT_EQ(given_set[6].second, files[6].second) << "the floor is the program's";
    EXPECT_EQ(given_set[8].second, files[8].second) << "the model names the same files";
    std::string given_glb;
    ASSERT_EQ(maze_world_write_glb_images(w, images, append, &given_glb), MAZE_OK);
    EXPECT_NE(given_glb, glb);
    // Place 5 is texture 9, the marked wall. Its PNG from the OBJ set is found byte for byte
    // inside the GLB, so both models encode an image in the same way.
    EXPECT_NE(given_glb.find(given_set[5].second), std::string::npos) << "the marked wall's image inside";
    struct bad_image {
        const char *what;
        maze_image image;
    };
    const bad_image bad_images[] = {
        {"no pixels", {9, 7, 3, nullptr}},
        {"no width", {0, 7, 3, pixels.data()}},
        {"no height", {9, 0, 3, pixels.data()}},
        {"wider than the largest", {MAZE_LARGEST_IMAGE + 1, 1, 3, pixels.data()}},
        {"taller than the largest", {1, MAZE_LARGEST_IMAGE + 1, 3, pixels.data()}},
        {"grey", {9, 7, 1, pixels.data()}},
        {"grey with alpha", {9, 7, 2, pixels.data()}},
        {"five channels", {9, 7, 5, pixels.data()}},
    };
    for (const bad_image &b : bad_images) {
        maze_image set[MAZE_IMAGE_COUNT];
        std::copy(images, images + MAZE_IMAGE_COUNT, set);
        // The bad image goes in the last place, after good ones. A call that checked images while
        // writing would have sent something by then, so the empty results show that all are
        // checked first.
        set[MAZE_IMAGE_COUNT - 1] = b.image;
        std::string none_glb;
        std::vector<std::pair<std::string, std::string>> none_set;
        EXPECT_EQ(maze_world_write_glb_images(w, set, append, &none_glb), MAZE_ERROR_ARGUMENT) << b.what;
        EXPECT_EQ(maze_world_write_obj_images(w, "m", set, maze::append_to_file_list, &none_set), MAZE_ERROR_ARGUMENT)
            << b.what;
        EXPECT_TRUE(none_glb.empty() && none_set.empty()) << b.what;
    }
    // The C++ layer hands the images on.
    maze::world read = maze::world::read(world).value;
    EXPECT_EQ(read.glb(images).value, given_glb);
    EXPECT_EQ(read.obj("m", images).value, given_set);
    maze_world_free(w);

    // A broken file, and a valid one that is no maze to walk.
    maze_world *none = nullptr;
    std::string broken = world;
    broken.replace(0, broken.find("\r\n"), "NUMPOLLIES 3");
    EXPECT_EQ(maze_world_read(broken.data(), broken.size(), &none, &report), MAZE_ERROR_INVALID);
    EXPECT_EQ(report.error_line, 1);
    // The maze and one wall off the grid, from (2.5, 3) to (3.5, 3): a
    // valid file, drawn as it is, but no maze on the grid to walk.
    std::string off = world;
    // Two more triangles for the one wall added. The count has to be right, so that the refusal
    // below is about the grid and not about the header.
    off.replace(0, off.find("\r\n"), "NUMPOLLIES 3362");
    off += "\r\n$ 0\r\n& 1\r\n@ 1\r\n2.5 1.0 3.0    0.0  1.0\r\n2.5 0.0 3.0    0.0  0.0\r\n"
           "3.5 0.0 3.0    1.0  0.0\r\n\r\n& 1\r\n\r\n@ 1\r\n2.5 1.0 3.0    0.0  1.0\r\n"
           "3.5 1.0 3.0    1.0  1.0\r\n3.5 0.0 3.0    1.0  0.0\r\n";
    EXPECT_EQ(maze_world_read(off.data(), off.size(), &none, &report), MAZE_ERROR_NOT_A_MAZE);
    EXPECT_EQ(report.valid, 1) << report.error;
    EXPECT_EQ(report.on_grid, 0);
    // The same pointer went into both refused reads, the broken file and the valid one without a
    // maze, and is still null, so there is nothing to free.
    EXPECT_EQ(none, nullptr);
    maze_world_free(nullptr);
}
