// The reader of world files: a table of broken files, one small change to
// a good file each, every one found by its rule at its line; and the
// summary of a good file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maze_check.h"
#include "world/read/check.h"
#include "world/read/reader.h"
#include "world/walk/report.h"

namespace {

std::vector<std::string> lines_of(const std::string &bytes)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string bytes;
    for (const std::string &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

const std::string &seed_one()
{
    static const std::string bytes = read_file_bytes(MAZE_GOLDEN_DIR "/seed-1-world.txt");
    return bytes;
}

TEST(WorldReader, TheSeedOneFileIsAValidPerfectMaze)
{
    auto c = check_bytes(seed_one());
    EXPECT_EQ(c->reader.errors, 0) << c->reader.first_error;
    EXPECT_EQ(c->reader.header_count, 3360);
    EXPECT_EQ(c->reader.triangles, 3360);
    EXPECT_EQ(c->summary.walls, 1680);
    EXPECT_EQ(c->summary.along_x, 876);
    ASSERT_TRUE(c->summary.marked_found);
    EXPECT_EQ(c->summary.marked.line, 17);  // its marker line
    EXPECT_EQ(c->summary.marked.texture, 9);
    EXPECT_TRUE(c->summary.maze_checked);
    EXPECT_TRUE(c->summary.perfect);
    EXPECT_EQ(c->summary.columns, 39);
    EXPECT_EQ(c->summary.rows, 40);
    EXPECT_EQ(c->summary.written_twice, 39);
    EXPECT_EQ(c->summary.bottom_twice, 39);
    EXPECT_EQ(c->summary.above_top, 1);
}

// Each case changes the seed-1 file a little; the first error must be
// the case's rule, at its line, saying what the case expects.
TEST(WorldReader, EveryRuleFindsItsFault)
{
    // Lines of the seed-1 file (1-based): 1 the header; 2-15 the first
    // wall, along x (2 empty, 3 marker, 4 texture, 5 orientation, 6-8
    // vertices, 9 empty, 10 texture, 11 empty, 12 orientation, 13-15
    // vertices); 16-29 the marked wall.
    struct broken_case {
        const char *what;
        std::function<std::string(std::vector<std::string>)> change;
        world_rule rule;
        std::int64_t line;
        const char *says;
    };
    auto set = [](int line, const std::string &text) {
        return [=](std::vector<std::string> l) {
            l[static_cast<std::size_t>(line - 1)] = text;
            return joined(l);
        };
    };
    auto drop_wall = [](std::vector<std::string> l) {  // the last wall, 14 lines
        l.resize(l.size() - 14);
        return joined(l);
    };
    const broken_case cases[] = {
        {"a bare LF", [](std::vector<std::string> l) {
             std::string b = joined(l);
             return b.replace(b.find("\r\n", 20), 2, "\n");
         }, RULE_LINE_END, 3, "LF alone"},
        {"CR CR LF", set(7, "39.0 0.0 0.0    0.0  0.0\r"), RULE_LINE_END, 7, "CR CR LF"},
        {"no line end at the end", [](std::vector<std::string> l) {
             std::string b = joined(l);
             return b.substr(0, b.size() - 2);
         }, RULE_LINE_END, 23521, "no line end"},
        {"a header without a count", set(1, "NUMPOLLIES"), RULE_HEADER, 1, "NUMPOLLIES"},
        // Counts a world file's header cannot hold are a bad header, not
        // a wrong count.
        {"a header count of ten digits", set(1, "NUMPOLLIES 9999999999"), RULE_HEADER, 1,
         "not \"NUMPOLLIES 9999999999\""},
        {"a header count one past 32 bits", set(1, "NUMPOLLIES 2147483648"), RULE_HEADER, 1,
         "not \"NUMPOLLIES 2147483648\""},
        {"the largest header count, wrong here", set(1, "NUMPOLLIES 2147483647"), RULE_HEADER_COUNT,
         1, "declares 2147483647 triangles"},
        {"a header count with a leading zero", set(1, "NUMPOLLIES 03360"), RULE_HEADER, 1,
         "not \"NUMPOLLIES 03360\""},
        {"a first line longer than any header", set(1, "NUMPOLLIES 3360" + std::string(90, ' ')),
         RULE_WORLD_FILE, 0, "longer than a world file's first line"},
        {"a header with a wrong count", set(1, "NUMPOLLIES 3358"), RULE_HEADER_COUNT, 1,
         "it should read \"NUMPOLLIES 3360\""},
        {"a wall removed by hand", drop_wall, RULE_HEADER_COUNT, 1,
         "3360 triangles, but 3358 follow: it should read \"NUMPOLLIES 3358\""},
        {"a stray line between walls", set(30, "hello"), RULE_RECORD_START, 30, "hello"},
        {"a marker of 2", set(3, "$ 2"), RULE_MARKER, 3, "not 2"},
        {"a texture line gone wrong", set(4, "& x"), RULE_TEXTURE, 4, "& x"},
        {"a texture out of range", [](std::vector<std::string> l) {
             l[3] = "& 7";
             l[9] = "& 7";
             return joined(l);
         }, RULE_TEXTURE, 4, "not 0 to 4"},
        {"the marked wall without texture 9", [](std::vector<std::string> l) {
             l[17] = "& 3";
             l[23] = "& 3";
             return joined(l);
         }, RULE_TEXTURE, 18, "not 9"},
        {"an empty line missing", set(11, "@ 1"), RULE_EMPTY_LINE, 11, "empty line"},
        {"the orientation of the other layout", set(5, "@ 0"), RULE_ORIENTATION, 5, "along x"},
        {"two digits after the point", set(6, "39.00 1.0 0.0    0.0  1.0"), RULE_VERTEX, 6,
         "vertex line"},
        // Each number has one text: no leading zero, no "-0.0".
        {"a leading zero", set(6, "039.0 1.0 0.0    0.0  1.0"), RULE_VERTEX, 6, "vertex line"},
        {"a zero written twice", set(6, "39.0 1.0 00.0    0.0  1.0"), RULE_VERTEX, 6,
         "vertex line"},
        {"minus zero", set(6, "39.0 1.0 -0.0    0.0  1.0"), RULE_VERTEX, 6, "vertex line"},
        {"no digit before the point", set(6, "39.0 1.0 .0    0.0  1.0"), RULE_VERTEX, 6,
         "vertex line"},
        // A line of exactly the reader's room is too long; one shorter is
        // judged by its form.
        {"a line as long as the reader's room", set(6, std::string(READER_LINE_ROOM - 1, '7')),
         RULE_LINE_LENGTH, 6, "longer than a world file's lines"},
        {"a line one shorter than the reader's room",
         set(6, std::string(READER_LINE_ROOM - 2, '7')), RULE_VERTEX, 6, "vertex line"},
        {"three spaces before u", set(6, "39.0 1.0 0.0   0.0  1.0"), RULE_VERTEX, 6,
         "vertex line"},
        {"the triangles' textures differ", set(10, "& 4"), RULE_SAME_TEXTURE, 10,
         "4, is not the first's, 3"},
        {"a corner moved", set(14, "40.0 1.0 1.0    1.0  1.0"), RULE_CORNERS, 14,
         "\"40.0 1.0 0.0    1.0  1.0\""},
        {"a height that is no wall's", set(7, "39.0 0.5 0.0    0.0  0.0"), RULE_CORNERS, 7,
         "\"39.0 0.0 0.0    0.0  0.0\""},
        {"a height with two digits after the point", set(7, "39.0 0.00 0.0    0.0  0.0"),
         RULE_VERTEX, 7, "vertex line"},
        {"a texture coordinate changed", set(8, "40.0 0.0 0.0    0.0  0.0"), RULE_CORNERS, 8,
         "\"40.0 0.0 0.0    1.0  0.0\""},
        {"a NUL byte inside a vertex line", [](std::vector<std::string> l) {
             l[5] += std::string("\0 junk", 6);
             return joined(l);
         }, RULE_LINE_BYTES, 6, "(0x00)"},
        {"a NUL byte after the header's count", [](std::vector<std::string> l) {
             l[0] += std::string(1, '\0');
             return joined(l);
         }, RULE_HEADER, 1, "NUMPOLLIES"},
        {"an SVG file", [](std::vector<std::string>) {
             return std::string("<?xml version=\"1.0\"?>\n<svg/>\n");
         }, RULE_WORLD_FILE, 0, "not a world file: its first line is \"<?xml"},
        {"an empty file", [](std::vector<std::string>) { return std::string(); }, RULE_WORLD_FILE,
         0, "not a world file: the file is empty"},
        {"texture 5 on an unmarked wall", [](std::vector<std::string> l) {
             l[3] = "& 5";
             l[9] = "& 5";
             return joined(l);
         }, RULE_TEXTURE, 4, "not 0 to 4"},
        // Record 78 (line 1094 on) is the first wall along z, (40, 0): its
        // marker line comes first, with no empty line before it.
        {"a texture out of range in a wall along z", [](std::vector<std::string> l) {
             l[1094] = "& 7";
             l[1101] = "& 7";
             return joined(l);
         }, RULE_TEXTURE, 1095, "not 0 to 4"},
        {"a broken vertex in a wall along z", set(1099, "40.0 0.0 1.0    0.0 0.0"), RULE_VERTEX,
         1099, "vertex line"},
        {"two marked walls", [](std::vector<std::string> l) {
             l[2] = "$ 1";
             l[3] = "& 9";
             l[9] = "& 9";
             return joined(l);
         }, RULE_ONE_MARKED, 0, "2 walls are marked, not one"},
        {"a top border wall missing", [](std::vector<std::string> l) {
             // Record 3, lines 44 to 57, is the top border's wall at x = 38.
             l.erase(l.begin() + 43, l.begin() + 57);
             l[0] = "NUMPOLLIES 3358";
             return joined(l);
         }, RULE_PERFECT_MAZE, 0, "a maze of 39 by 40 cells, to x = 40 and z = 40, whose top border has no wall at x = 38"},
        {"no wall marked", [](std::vector<std::string> l) {
             l[16] = "$ 0";
             l[17] = "& 3";
             l[23] = "& 3";
             return joined(l);
         }, RULE_ONE_MARKED, 0, "0 walls are marked"},
    };
    for (const broken_case &c : cases) {
        SCOPED_TRACE(c.what);
        auto result = check_bytes(c.change(lines_of(seed_one())));
        EXPECT_GE(result->reader.errors, 1);
        EXPECT_EQ(std::string(WORLD_RULES[result->reader.first_error_rule].name),
                  WORLD_RULES[c.rule].name);
        EXPECT_EQ(result->reader.first_error_line, c.line);
        EXPECT_NE(std::string(result->reader.first_error).find(c.says), std::string::npos)
            << result->reader.first_error;
    }
}

// Walls that are well formed but do not make a perfect maze.
TEST(WorldReader, WallsThatAreNoPerfectMaze)
{
    std::vector<std::string> lines = lines_of(seed_one());
    // Find an inner wall along z (x between 2 and 39) and move it onto the
    // far border's place at that row: one opening too many and a wall twice.
    std::size_t at = 0;
    for (std::size_t i = 1; i + 13 < lines.size(); ++i)
        if (lines[i].rfind("$ 0", 0) == 0 && lines[i + 3] == "@ 0" &&
            lines[i + 4].rfind("2", 0) == 0 && lines[i + 4].find(".0 1.0 ") == 2) {
            at = i;
            break;
        }
    ASSERT_NE(at, 0u);
    std::vector<std::string> gone(lines.begin(), lines.begin() + static_cast<long>(at));
    gone.insert(gone.end(), lines.begin() + static_cast<long>(at) + 14, lines.end());
    gone[0] = "NUMPOLLIES 3358";
    // A maze with a loop is valid, its loop counted; asked for a perfect
    // maze, the check refuses it.
    auto result = check_bytes(joined(gone));
    EXPECT_EQ(result->reader.errors, 0) << result->reader.first_error;
    EXPECT_TRUE(result->summary.connected);
    EXPECT_EQ(result->summary.loops, 1);
    EXPECT_FALSE(result->summary.perfect);
    auto perfect = check_bytes(joined(gone), true, 0, false, false, 0, true);
    EXPECT_EQ(perfect->reader.errors, 1);
    EXPECT_EQ(perfect->reader.first_error_rule, RULE_PERFECT_MAZE);
    EXPECT_NE(std::string(perfect->reader.first_error).find("second path"), std::string::npos)
        << perfect->reader.first_error;
    EXPECT_FALSE(perfect->summary.perfect);
}

// A wall along z at (x, z), as maze writes it, with texture 0.
std::vector<std::string> wall_along_z(int x, int z)
{
    auto vertex = [](int vx, int vy, int vz, int u, int v) {
        return std::to_string(vx) + ".0 " + std::to_string(vy) + ".0 " + std::to_string(vz) +
               ".0    " + std::to_string(u) + ".0  " + std::to_string(v) + ".0";
    };
    return {"$ 0", "& 0", "", "@ 0", vertex(x, 1, z + 1, 0, 1), vertex(x, 0, z + 1, 0, 0),
            vertex(x, 0, z, 1, 0), "", "& 0", "", "@ 0", vertex(x, 1, z + 1, 0, 1),
            vertex(x, 1, z, 1, 1), vertex(x, 0, z, 1, 0)};
}

// A wall put where the maze had an opening closes one part off from the
// rest: the check counts the parts, as the test's own model does.
TEST(WorldReader, AClosedOffPartIsNoPerfectMaze)
{
    parsed_world parsed = parse_world(seed_one());
    ASSERT_EQ(parsed.error, "");
    std::vector<std::string> lines = lines_of(seed_one());
    bool closed = false;
    for (int x = 2; x <= 39 && !closed; ++x)
        for (int z = 0; z < 40 && !closed; ++z) {
            parsed_wall place{0, x, z, 0, 0};
            bool open = std::find(parsed.walls.begin(), parsed.walls.end(), place) ==
                        parsed.walls.end();
            if (!open)
                continue;
            std::vector<std::string> more = lines;
            for (const std::string &line : wall_along_z(x, z))
                more.push_back(line);
            more[0] = "NUMPOLLIES 3362";
            // A cell that cannot be reached breaks the rule of a maze
            // with loops and that of a perfect maze, in the same words.
            for (bool perfect_only : {false, true}) {
                auto result = check_bytes(joined(more), true, 0, false, false, 0, perfect_only);
                EXPECT_EQ(result->reader.errors, 1);
                EXPECT_EQ(result->reader.first_error_rule,
                          perfect_only ? RULE_PERFECT_MAZE : RULE_REACHABLE);
                // The cell named is the model's, in the end-to-end tests.
                EXPECT_EQ(std::string(result->reader.first_error).rfind(
                              "the walls split the 1560 cells into 2 parts with no path between them: "
                              "cell ", 0),
                          0u)
                    << result->reader.first_error;
                EXPECT_FALSE(result->summary.connected);
            }
            closed = true;
        }
    EXPECT_TRUE(closed);
}

// Memory follows the walls a file holds, not the numbers they are written
// with: walls far apart are no maze, found without a grid of their span.
TEST(WorldReader, WallsFarApartAreRefusedWithoutTheirGrid)
{
    std::vector<std::string> lines = {"NUMPOLLIES 4"};
    for (const std::string &line : wall_along_z(1, 0))
        lines.push_back(line);
    std::vector<std::string> far = wall_along_z(200000000, 100000000);
    far[0] = "$ 1";
    far[1] = far[8] = "& 9";
    // A marked wall along z is allowed by the rules; only the maze fails.
    for (const std::string &line : far)
        lines.push_back(line);
    auto result = check_bytes(joined(lines));
    EXPECT_EQ(result->reader.errors, 1);
    EXPECT_EQ(result->reader.first_error_rule, RULE_PERFECT_MAZE);
    EXPECT_NE(std::string(result->reader.first_error).find("too far apart"), std::string::npos)
        << result->reader.first_error;
    EXPECT_TRUE(result->summary.grid.given_up);
    EXPECT_EQ(result->summary.grid.capacity, 0u);
}

// What a check found, in full: the verdict, the first error word for
// word, and the summary.
std::string verdict_of(const checked_world &c)
{
    const world_reader &r = c.reader;
    const world_summary &s = c.summary;
    return std::to_string(r.errors) + "|" + std::to_string(r.first_error_line) + "|" +
           std::to_string(r.first_error_rule) + "|" + r.first_error + "|" +
           std::to_string(r.triangles) + "|" + std::to_string(s.walls) + "|" +
           std::to_string(s.along_x) + "|" + std::to_string(s.marked.line) + "|" +
           std::to_string(s.written_twice) + "|" + std::to_string(s.outside) + "|" +
           std::to_string(s.perfect);
}

// Read as it comes, a file's walls are judged as they are in a file of
// its size, whatever its header promises: a header that counts more
// triangles than the file holds lets the grid grow while the file comes,
// but not pass at its end.
TEST(WorldReader, APipesHeaderDoesNotWidenWhatItsWallsMaySpan)
{
    // Any file may span SMALLEST_GRID_LIMIT points (2048 squared); past
    // that, only as many as its size allows.
    for (std::int64_t far : {2, 1000, 2040, 2100, 5000}) {
        std::vector<std::string> lines = {"NUMPOLLIES 2000000"};
        for (const std::string &line : wall_along_z(1, 0))
            lines.push_back(line);
        std::vector<std::string> marked = wall_along_z(far, far);
        marked[0] = "$ 1";
        marked[1] = marked[8] = "& 9";
        for (const std::string &line : marked)
            lines.push_back(line);
        std::string bytes = joined(lines);
        auto file = check_bytes(bytes);
        auto stream = check_bytes(bytes, true, 0, true);
        SCOPED_TRACE("the far wall at " + std::to_string(far));
        EXPECT_EQ(stream->summary.grid.given_up, far > 2048);
        EXPECT_EQ(stream->summary.grid.given_up, file->summary.grid.given_up);
        EXPECT_EQ(verdict_of(*stream), verdict_of(*file));
    }
}

// The first 81 walls of the seed-1 file, headed by their count: small,
// so that thousands of variants read quickly.
std::vector<std::string> first_walls()
{
    std::vector<std::string> lines = lines_of(seed_one());
    lines.resize(1 + 81 * 14);
    lines[0] = "NUMPOLLIES 162";
    return lines;
}

// Those walls, each line of the first records, the marked wall's and the
// first walls along z, deleted, doubled, emptied, or with a byte changed
// at each place; whole walls changed; numbers of every length and sign,
// and valid ones not as maze writes them; the file cut short.
std::vector<std::string> variants_of(const std::vector<std::string> &lines)
{
    std::vector<std::string> variants;
    std::vector<std::size_t> chosen;
    for (std::size_t i = 1; i <= 43; ++i)  // the first three walls, the marked one among them
        chosen.push_back(i);
    for (std::size_t i = 1093; i <= 1121; ++i)  // the first two walls along z
        chosen.push_back(i);
    chosen.push_back(lines.size() - 1);  // the last line
    for (std::size_t i : chosen) {
        std::vector<std::string> l = lines;
        l.erase(l.begin() + static_cast<long>(i));
        variants.push_back(joined(l));
        l = lines;
        l.insert(l.begin() + static_cast<long>(i), lines[i]);
        variants.push_back(joined(l));
        l = lines;
        l[i] = "";
        variants.push_back(joined(l));
        for (std::size_t at = 0; at < lines[i].size(); ++at)
            for (char c : {'x', '0', '1', '5', '9', '-', '.', ' ', '\r', '\0'}) {
                if (lines[i][at] == c)
                    continue;
                l = lines;
                l[i][at] = c;
                variants.push_back(joined(l));
            }
        l = lines;
        l[i] += "0";
        variants.push_back(joined(l));
    }
    // Whole walls changed: both texture lines to each digit, with either
    // marker (records 0 to 2 along x, 78 and 79 along z).
    for (std::size_t record : {0, 1, 2, 78, 79}) {
        std::size_t marker = 1 + 14 * record + (record < 78 ? 1 : 0);
        for (char m : {'0', '1'})
            for (char t = '0'; t <= '9'; ++t) {
                std::vector<std::string> l = lines;
                l[marker] = std::string("$ ") + m;
                l[marker + 1] = l[marker + 1 + (record < 78 ? 6 : 7)] = std::string("& ") + t;
                variants.push_back(joined(l));
            }
    }
    // The same walls moved far off, so that numbers of every length and
    // sign are read: the fast path's digits, carries and borrows.
    for (long long shift : {-50LL, -1LL, 961LL, 9961LL, 123456LL, 9999961LL, 99999999LL,
                            12345678901LL, 999999999999961LL}) {
        std::vector<std::string> l = lines;
        for (std::string &line : l) {
            double x = 0, y = 0, z = 0, u = 0, v = 0;
            if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf", &x, &y, &z, &u, &v) != 5)
                continue;
            char text[160];
            std::snprintf(text, sizeof text, "%.1f %.1f %.1f    %.1f  %.1f",
                          x + static_cast<double>(shift), y, z + static_cast<double>(shift % 1000), u, v);
            line = text;
        }
        variants.push_back(joined(l));
    }
    // Numbers that are valid text but not as maze writes them, in the
    // first walls' corners, one corner at a time: a fractional z, a
    // leading zero ("01.0"), a sign, more decimals.
    for (std::size_t i : chosen) {
        double x = 0, y = 0, z = 0, u = 0, v = 0;
        if (std::sscanf(lines[i].c_str(), "%lf %lf %lf %lf %lf", &x, &y, &z, &u, &v) != 5)
            continue;
        const char *forms[] = {"%.1f %.1f %.1f    %.1f  %.1f", "0%.1f %.1f %.1f    %.1f  %.1f",
                               "%.1f 0%.1f %.1f    %.1f  %.1f", "%.1f %.1f 0%.1f    %.1f  %.1f",
                               "+%.1f %.1f %.1f    %.1f  %.1f", "%.2f %.1f %.1f    %.1f  %.1f"};
        for (const char *form : forms)
            for (double dz : {0.0, 0.5}) {
                if (form == forms[0] && dz == 0.0)
                    continue;  // as it is
                std::vector<std::string> l = lines;
                char text[160];
                std::snprintf(text, sizeof text, form, x, y, z + dz, u, v);
                l[i] = text;
                variants.push_back(joined(l));
            }
    }
    const std::string bytes = joined(lines);
    variants.push_back(bytes.substr(0, bytes.size() - 1));  // no LF at the end
    variants.push_back(bytes.substr(0, 2000));
    return variants;
}

// The fast path and the line-by-line reader must agree on every file:
// each line of the first records, the marked wall's and the first walls
// along z, deleted, doubled, emptied, or with a byte changed at each
// place, and a record split between two reads at every offset.
TEST(WorldReader, TheFastPathAgreesWithTheLineReader)
{
    std::vector<std::string> lines = first_walls();
    std::vector<std::string> variants = variants_of(lines);
    int compared = 0;
    for (const std::string &v : variants) {
        ASSERT_EQ(records_read(v, true), records_read(v, false)) << "variant " << compared;
        ASSERT_EQ(verdict_of(*check_bytes(v, true)), verdict_of(*check_bytes(v, false)))
            << "variant " << compared;
        ++compared;
    }
    EXPECT_GT(compared, 2000);
    // Buffer ends at every offset of the first records, in a good file and
    // in one broken at its third record.
    std::vector<std::string> broken = lines;
    broken[31] = "39.0 1.0 40.0    0.0  1.5";
    for (const std::string &v : {joined(lines), joined(broken)}) {
        std::string slow = records_read(v, false);
        for (std::size_t first = 1; first <= 700; ++first)
            ASSERT_EQ(records_read(v, true, first), slow) << "first read " << first;
        // A large file is read ahead past its start: the reading ahead
        // taking over at every offset of the first records.
        for (std::int64_t plain = 0; plain <= 700; ++plain)
            ASSERT_EQ(records_read(v, true, 0, plain), slow) << "read ahead past " << plain;
    }
}

// The fast path takes every record of a good file but the last few,
// which lie too near the end of the file for it.
TEST(WorldReader, TheFastPathTakesAGoodFilesRecords)
{
    auto c = check_bytes(seed_one());
    EXPECT_EQ(c->reader.errors, 0);
    EXPECT_GE(c->reader.fast_records, 1680 - 3);
}

// All a check keeps of a file, the grid's every point and the marked
// wall among it, as text.
std::string everything_of(const checked_world &c)
{
    const world_reader &r = c.reader;
    const world_summary &s = c.summary;
    std::string text = verdict_of(c) + "|" + std::to_string(r.line) + "|" +
                       std::to_string(r.marked) + "|" + std::to_string(r.header_count) + "|" +
                       std::to_string(s.marked.texture) + "|" + std::to_string(s.marked.corners[4].x) +
                       "," + std::to_string(s.marked.corners[4].z) + "|" + std::to_string(s.on_grid) +
                       "|" + std::to_string(s.columns) + "x" + std::to_string(s.rows) + "|";
    for (std::int64_t t : s.textures)
        text += std::to_string(t) + ",";
    const world_grid &g = s.grid;
    text += "|" + std::to_string(g.x0) + "," + std::to_string(g.z0) + "|";
    if (g.points != nullptr)
        for (std::int64_t z = g.used_z0; z <= g.used_z1; ++z)
            for (std::int64_t x = g.used_x0; x <= g.used_x1; ++x)
                text += static_cast<char>('A' + (grid_point(g, x, z) & 0xF)) +
                        std::string(1, static_cast<char>('A' + (grid_point(g, x, z) >> 4)));
    return text;
}

// Read on three threads, in chunks of any size, a file gives all that one
// reader gives: a good file, whose records the threads take but for its
// first and its last few, and every variant above, broken anywhere.
TEST(WorldReader, ThreadsReadAFileAsOneReaderDoes)
{
    // Chunks as small as a byte, on the file's first walls, and up to
    // larger than the whole file.
    const std::string first = joined(first_walls());
    for (std::size_t chunk : {1, 7, 181, 200, 1000, 4096, 65536, 400000}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk) + " bytes");
        const std::string &good = chunk < 100 ? first : seed_one();
        auto c = check_bytes(good, true, 0, false, false, chunk);
        EXPECT_EQ(everything_of(*c), everything_of(*check_bytes(good)));
#ifdef _WIN32
        EXPECT_EQ(c->reader.parallel_records, 0);  // Windows reads a file on one thread
#else
        EXPECT_GE(c->reader.parallel_records, (chunk < 100 ? 81 : 1680) - 4);
#endif
    }
    std::vector<std::string> variants = variants_of(first_walls());
    int compared = 0;
    // A chunk a record long or a few records long, in turn: each variant
    // starts threads of its own, which costs a good part of a millisecond.
    for (const std::string &v : variants) {
        std::size_t chunk = compared % 2 == 0 ? 190 : 1500;
        ASSERT_EQ(everything_of(*check_bytes(v, true, 0, false, false, chunk)),
                  everything_of(*check_bytes(v, true)))
            << "variant " << compared << ", chunks of " << chunk;
        ++compared;
    }
    EXPECT_GT(compared, 2000);
}

// Errors after the first are counted: the reader finds its way back to
// the next wall after each broken one.
TEST(WorldReader, CountsEveryBrokenWall)
{
    std::vector<std::string> lines = lines_of(seed_one());
    for (int wall : {0, 10, 20})
        lines[static_cast<std::size_t>(1 + 14 * wall + 5)] = "broken";
    auto result = check_bytes(joined(lines));
    EXPECT_EQ(result->reader.errors, 3);
    EXPECT_EQ(result->reader.first_error_line, 7);
}

}  // namespace

// What check says of the errors it counts, in words: the first, and how
// many more, in the singular for one.
TEST(WorldReader, TheErrorsAreCountedInWords)
{
    auto said = [](const std::string &bytes) {
        auto c = check_bytes(bytes);
        std::FILE *out = std::tmpfile();
        report_errors(out, "w.txt", c->reader);
        std::rewind(out);
        std::string text;
        for (int ch; (ch = std::fgetc(out)) != EOF;)
            text += static_cast<char>(ch);
        std::fclose(out);
        return std::to_string(c->reader.errors) + "|" + text;
    };
    std::vector<std::string> lines = lines_of(seed_one());
    lines[5] = "39.0 1.0 0.0";  // one broken vertex line
    EXPECT_EQ(said(joined(lines)),
              "1|w.txt:6: a vertex line \"x y z    u  v\" with one digit after each point belongs "
              "here, not \"39.0 1.0 0.0\"\n");
    lines[100] = "hello";  // and a second error
    EXPECT_EQ(said(joined(lines)).substr(0, 2), "2|");
    EXPECT_NE(said(joined(lines)).find("\nw.txt: and 1 more error\n"), std::string::npos);
    lines[200] = "again";
    EXPECT_NE(said(joined(lines)).find("\nw.txt: and 2 more errors\n"), std::string::npos);
    // An empty file is one error: there is nothing else to find.
    EXPECT_EQ(said(""), "1|w.txt: not a world file: the file is empty\n");
}
