/*
 * Runs the maze generator on temporary files and takes back the bytes it wrote, turns world and
 * picture text into plain wall lists, and judges such a list as a maze. The capture functions give
 * bytes, the two parsers turn bytes into walls or stop at the first error, and the maze check
 * works on walls alone, so the steps chain in that order. Other helpers feed chosen bytes to the
 * program's own reader and check. What they share is a temporary file object that must outlive
 * each use of its descriptor or name, and buffered output has to be flushed before that file is
 * read back. Format errors come back as text, while failures of the files themselves are thrown.
 */
#include "maze_check.h"

#include <algorithm>
#include <fcntl.h>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "io/file_replacement.h"
#include "maze/generator.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Splits at "\r\n"; a lone CR or LF, or text after the last line end, is
// an error.
bool split_crlf(const std::string &bytes, std::vector<std::string> &lines, std::string &error)
{
    // Lines found before an error stay in the list. Empty input succeeds with no lines, so callers
    // have to check for that before using the first one.
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Searching for either character catches a lone LF where it stands: "a\nb\r\n" fails at
        // byte 1 instead of giving a line with an LF inside.
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            error = "text after the last line end";
            return false;
        }
        if (bytes[end] != '\r' || end + 1 >= bytes.size() || bytes[end + 1] != '\n') {
            error = "a line end that is not CR LF at byte " + std::to_string(end);
            return false;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return true;
}

// A number as "%.1f" prints a whole number: optional '-', digits without
// a leading zero, ".0".
bool parse_coordinate(const std::string &text, std::size_t &pos, std::int64_t &value)
{
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    // The position moves even when parsing fails, so a caller has to give up on false and not try
    // again from there.
    std::size_t first = pos;
    std::int64_t v = 0;
    // Twelve digits at most keep the value far inside 64 bits. A thirteenth is left unread, and
    // the ".0" test below then fails on it.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - first < 12)
        v = v * 10 + (text[pos++] - '0');
    std::size_t digits = pos - first;
    // "0.0" passes, while "00.0", "-0.0" and a bare "-" do not.
    if (digits == 0 || (digits > 1 && text[first] == '0') || (negative && v == 0))
        return false;
    if (text.compare(pos, 2, ".0") != 0)
        return false;
    pos += 2;
    value = negative ? -v : v;
    return true;
}

bool parse_vertex(const std::string &line, std::int64_t out[5])
{
    // The gaps between x, y, z and the two texture coordinates differ in width, as in "3.0 1.0 5.0
    // 0.0  1.0". The last one is empty, which leaves the end of the line to the final size test.
    static const char *const separators[5] = {" ", " ", "    ", "  ", ""};
    std::size_t pos = 0;
    for (int i = 0; i < 5; ++i) {
        if (!parse_coordinate(line, pos, out[i]))
            return false;
        std::string sep = separators[i];
        if (line.compare(pos, sep.size(), sep) != 0)
            return false;
        pos += sep.size();
    }
    return pos == line.size();
}

// Takes exactly one digit, as in "$ 1"; the size test comes first, so the three characters can be
// read without going past the end.
bool parse_keyed(const std::string &line, char key, int &value)
{
    if (line.size() != 3 || line[0] != key || line[1] != ' ' || line[2] < '0' || line[2] > '9')
        return false;
    value = line[2] - '0';
    return true;
}

}  // namespace

// Texture and marker are left out, as in operator==, so walls at the same place are equivalent as
// map keys whatever they look like.
bool parsed_wall::operator<(const parsed_wall &other) const
{
    return std::tie(orientation, x, z) < std::tie(other.orientation, other.x, other.z);
}

// A file of this process's own in the system's temporary folder, made with
// the program's exclusive open (Windows' tmpfile() hands out names that
// clash between processes running at once).
struct capture_file {
    std::string target;
    file_replacement file;
    // The bytes go to the temporary name held in the replacement, not to the target, which only
    // says where and under what name to make it.
    explicit capture_file(const char *name)
        : target((std::filesystem::temp_directory_path() / name).string())
    {
        if (replacement_open(file, target.c_str()) != 0)
            throw std::runtime_error("cannot make a temporary file for " + target);
    }
    ~capture_file() { replacement_abandon(file); }
    // Opens the file a second time by its name, so bytes still waiting in an output buffer are
    // missing from the result. It has to be called before the destructor abandons the file.
    std::string contents() { return read_file_bytes(file.temporary); }
};

captured_run capture_maze(std::uint32_t seed)
{
    auto run = std::make_unique<maze_run>();
    return capture_maze(seed, *run);
}

captured_run capture_maze(std::uint32_t seed, maze_run &run)
{
    capture_file world("maze-capture-world");
    capture_file picture("maze-capture-picture");
    maze_start(run, world.file.fd, picture.file.fd);
    captured_run result;
    result.finished = generate_maze(run, seed);
    // The end of the picture may still be in its buffer, and reading the file without this flush
    // would cut it short. The world is not flushed here, so its bytes depend on generate_maze
    // having put them out.
    output_flush(run.picture);
    result.final_state = run.random.state;
    result.polygon_count = run.world.polygon_count;
    result.world = world.contents();
    result.picture = picture.contents();
    return result;
}

captured_run capture_sized(std::int32_t columns, std::int32_t rows, std::uint32_t seed)
{
    capture_file world("maze-capture-world");
    capture_file picture("maze-capture-picture");
    auto run = std::make_unique<maze_run>();
    // The run works on these two arrays through bare pointers, so they must neither be resized nor
    // go away before generate_maze returns. Each has one entry more than there are columns.
    std::vector<std::int32_t> next(static_cast<std::size_t>(columns) + 1), prev(next.size());
    maze_start_sized(*run, columns, rows, next.data(), prev.data(), world.file.fd, picture.file.fd);
    captured_run result;
    result.finished = generate_maze(*run, seed);
    output_flush(run->picture);
    result.final_state = run->random.state;
    result.polygon_count = run->world.polygon_count;
    result.world = world.contents();
    result.picture = picture.contents();
    return result;
}

std::string rendered(const std::function<void(output_buffer &)> &write)
{
    capture_file file("maze-rendered");
    auto out = std::make_unique<output_buffer>();
    output_start(*out, file.file.fd);
    write(*out);
    // The callback need not flush: this puts out what is left in the buffer before the file is
    // read, and a failed write throws instead of returning short bytes.
    if (!output_flush(*out))
        throw std::runtime_error("cannot write " + std::string(file.file.temporary));
    return file.contents();
}

std::string read_file_bytes(const std::string &path)
{
    // Binary mode keeps CR LF as two bytes on Windows, which the strict line splitting depends on.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    // For an empty file this sets the string stream's fail bit, but str() still gives an empty
    // string, so an empty file is no error.
    bytes << in.rdbuf();
    return bytes.str();
}

// Walls parsed before an error stay in the result, so the error has to be looked at first. The
// header's count is only stored; comparing it with the number of walls is left to the caller.
parsed_world parse_world(const std::string &bytes)
{
    parsed_world result;
    std::vector<std::string> lines;
    if (!split_crlf(bytes, lines, result.error))
        return result;
    // Takes a line index from 0 and reports it from 1. An index past the end is allowed and shows
    // as '<end>', which is how a file cut short in a record is reported.
    auto fail = [&](std::size_t line, const std::string &what) {
        result.error = "line " + std::to_string(line + 1) + ": " + what + " in '" +
                       (line < lines.size() ? lines[line] : std::string("<end>")) + "'";
        return result;
    };
    if (lines.empty() || lines[0].compare(0, 11, "NUMPOLLIES ") != 0)
        return fail(0, "no header");
    std::size_t pos = 11;
    std::int64_t count = 0;
    // The header's count has no decimals, so ".0" is added to reuse the strict number rules. For
    // "NUMPOLLIES 42", 13 characters, the position must end at 15; "42.0" in the file stops two
    // short of the end and is refused.
    if (!parse_coordinate(lines[0] + ".0", pos, count) || pos != lines[0].size() + 2)
        return fail(0, "bad count");
    result.header_count = count;

    std::size_t i = 1;
    // Reads the current i at each call, and is false past the end instead of reading there.
    auto line_is = [&](const char *text) { return i < lines.size() && lines[i] == text; };
    while (i < lines.size()) {
        parsed_wall wall{};
        // An empty line in front is what tells a horizontal record from a vertical one, which
        // starts at its marker. Both come to 14 lines, since the vertical one has its extra empty
        // line after the first texture instead.
        bool horizontal = lines[i].empty();
        wall.orientation = horizontal ? 1 : 0;
        if (horizontal)
            ++i;
        if (i >= lines.size() || !parse_keyed(lines[i], '$', wall.marker) || wall.marker > 1)
            return fail(i, "no marker line");
        ++i;
        const char *orientation_line = horizontal ? "@ 1" : "@ 0";
        std::int64_t vertices[6][5];
        for (int triangle = 0; triangle < 2; ++triangle) {
            if (triangle == 1) {
                if (!line_is(""))
                    return fail(i, "no empty line before the texture");
                ++i;
            }
            int texture = -1;
            if (i >= lines.size() || !parse_keyed(lines[i], '&', texture))
                return fail(i, "no texture line");
            if (triangle == 0)
                wall.texture = texture;
            else if (texture != wall.texture)
                return fail(i, "the two triangles' textures differ");
            ++i;
            // The first triangle of a horizontal record is the one place where the orientation
            // follows the texture directly.
            if (triangle == 1 || !horizontal) {
                if (!line_is(""))
                    return fail(i, "no empty line before the orientation");
                ++i;
            }
            if (!line_is(orientation_line))
                return fail(i, "no orientation line");
            ++i;
            // Both counters step together, so after the second triangle i is at the next record's
            // first line.
            for (int k = 0; k < 3; ++k, ++i)
                if (i >= lines.size() || !parse_vertex(lines[i], vertices[triangle * 3 + k]))
                    return fail(i, "no vertex line");
        }
        // The first vertex is the top of the wall's start.
        std::int64_t a = vertices[0][0];
        std::int64_t b = vertices[0][2];
        // A vertical wall is drawn from its higher z to its lower one. With a first vertex at x 3,
        // z 6, the wall is the one at x 3, z 5.
        if (!horizontal)
            b -= 1;
        std::int64_t expected[6][5];
        if (horizontal) {
            // The triangles share the diagonal from the top of the start to the bottom of the end:
            // top start, bottom start, bottom end, then top start, top end, bottom end. The fourth
            // number runs from 0 to 1 along the wall and the fifth equals the height.
            std::int64_t h[6][5] = {{a, 1, b, 0, 1},     {a, 0, b, 0, 0},     {a + 1, 0, b, 1, 0},
                                    {a, 1, b, 0, 1},     {a + 1, 1, b, 1, 1}, {a + 1, 0, b, 1, 0}};
            std::copy(&h[0][0], &h[0][0] + 30, &expected[0][0]);
        } else {
            std::int64_t v[6][5] = {{a, 1, b + 1, 0, 1}, {a, 0, b + 1, 0, 0}, {a, 0, b, 1, 0},
                                    {a, 1, b + 1, 0, 1}, {a, 1, b, 1, 1},     {a, 0, b, 1, 0}};
            std::copy(&v[0][0], &v[0][0] + 30, &expected[0][0]);
        }
        // All 30 numbers are compared in order, so the right corners in another order are refused
        // too. By now i is past the record, hence i - 1 for its last vertex line.
        if (!std::equal(&vertices[0][0], &vertices[0][0] + 30, &expected[0][0]))
            return fail(i - 1, "vertices that do not form the wall");
        wall.x = a;
        wall.z = b;
        result.walls.push_back(wall);
    }
    return result;
}

// The picture shows a wall at most once, so the list lacks the second bottom row and the
// far-border wall above the top that check_perfect_maze asks for. Lines end in a bare LF; a CR
// stays in its line and makes the comparisons fail.
parsed_picture parse_picture(const std::string &text, int columns, int rows)
{
    parsed_picture result;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            result.error = "text after the last line feed";
            return result;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    auto fail = [&](std::size_t line, const std::string &what) {
        result.error = "picture line " + std::to_string(line + 1) + ": " + what;
        return result;
    };
    // One top line, one line for each row and the total, with the warning as an optional last
    // line: 3 rows make 5 or 6 lines.
    std::size_t expected_lines = static_cast<std::size_t>(rows) + 2;
    if (lines.size() != expected_lines && lines.size() != expected_lines + 1)
        return fail(lines.size(), "wrong number of lines");
    std::string top;
    for (int c = 0; c < columns; ++c)
        top += "._";
    if (lines[0] != top)
        return fail(0, "not the top line");
    // The picture runs from the highest column at the left to column 1 at the right, and the walls
    // are listed in that order. The top line stands for the horizontal walls at z equal to rows.
    for (int c = columns; c >= 1; --c)
        result.walls.push_back({1, c, rows, -1, -1});
    for (int r = 0; r < rows; ++r) {
        const std::string &line = lines[static_cast<std::size_t>(r) + 1];
        // The highest row is drawn first: with 3 rows, r 0 is height 2 and r 2 is height 0.
        int h = rows - 1 - r;
        // The size is checked before the characters are indexed below. Three columns need 7
        // characters, the leading '|' being the far border at x columns + 1.
        if (line.size() != static_cast<std::size_t>(2 * columns + 1) || line[0] != '|')
            return fail(static_cast<std::size_t>(r) + 1, "not a row line");
        result.walls.push_back({0, columns + 1, h, -1, -1});
        for (int j = 0; j < columns; ++j) {
            // With 3 columns, j 0 is column 3 at characters 1 and 2, and j 2 is column 1 at
            // characters 5 and 6. The first of a pair is the wall below the cell, the second the
            // vertical wall at x equal to c, which for column 1 is the near border.
            int c = columns - j;
            char bottom = line[static_cast<std::size_t>(1 + 2 * j)];
            char side = line[static_cast<std::size_t>(2 + 2 * j)];
            if ((bottom != '_' && bottom != ' ') || (side != '|' && side != '.'))
                return fail(static_cast<std::size_t>(r) + 1, "a character that is no wall");
            if (bottom == '_')
                result.walls.push_back({1, c, h, -1, -1});
            if (side == '|')
                result.walls.push_back({0, c, h, -1, -1});
        }
    }
    const std::string &total = lines[static_cast<std::size_t>(rows) + 1];
    // Starts after "Total " and borrows ".0" as for the world's header: "Total 24" must end at
    // position 10.
    std::size_t pos = 6;
    std::int64_t value = 0;
    if (total.compare(0, 6, "Total ") != 0 || !parse_coordinate(total + ".0", pos, value) ||
        pos != total.size() + 2)
        return fail(static_cast<std::size_t>(rows) + 1, "not the total line");
    result.total = value;
    if (lines.size() == expected_lines + 1) {
        if (lines.back() != "Oh no, you need set NUMPOLLIES at the top of the output file to "
                            "the above number")
            return fail(lines.size() - 1, "not the warning");
        result.warning = true;
    }
    return result;
}

// Counts the walls at each place, checks the borders, then treats missing inner walls as passages
// and tests that they form a tree. Both sizes must be at least 1, because the search starts in
// cell 0.
std::string check_perfect_maze(const std::vector<parsed_wall> &walls, int columns, int rows)
{
    std::map<parsed_wall, int> count;
    for (const parsed_wall &wall : walls)
        ++count[{wall.orientation, wall.x, wall.z, 0, 0}];
    // Gives how often a wall was written, not just whether, and looks it up with find so that
    // asking adds no entry to the map.
    auto has = [&](int orientation, std::int64_t x, std::int64_t z) {
        auto it = count.find({orientation, x, z, 0, 0});
        return it == count.end() ? 0 : it->second;
    };
    // The borders, with the bottom written twice and the far border one
    // wall higher than the top.
    std::size_t border = 0;
    // The borders come to 3 walls a column, 2 a row and 1 above the top: 9 + 4 + 1 = 14 for 3
    // columns by 2 rows.
    for (int c = 1; c <= columns; ++c) {
        if (has(1, c, 0) != 2 || has(1, c, rows) != 1)
            return "bottom or top border wrong at column " + std::to_string(c);
        border += 3;
    }
    for (int h = 0; h < rows; ++h) {
        if (has(0, 1, h) != 1 || has(0, columns + 1, h) != 1)
            return "near or far border wrong at row " + std::to_string(h);
        border += 2;
    }
    if (has(0, columns + 1, rows) != 1)
        return "no far-border wall above the top";
    border += 1;

    // Cells (c, h) are numbered (h * columns + c - 1). An inner wall that
    // stands keeps its two cells apart.
    std::size_t inner = 0;
    int cells = columns * rows;
    std::vector<std::vector<int>> open(static_cast<std::size_t>(cells));
    auto cell = [&](int c, int h) { return h * columns + c - 1; };
    for (int h = 0; h < rows; ++h) {
        // Each cell looks only at the wall below it and the one at its lower x, so an inner wall
        // is visited once. The conditions on h and c leave out the borders, which have no cell on
        // their other side.
        for (int c = 1; c <= columns; ++c) {
            if (h >= 1) {
                int n = has(1, c, h);
                if (n > 1)
                    return "an inner wall written twice";
                inner += static_cast<std::size_t>(n);
                if (n == 0) {
                    open[static_cast<std::size_t>(cell(c, h))].push_back(cell(c, h - 1));
                    open[static_cast<std::size_t>(cell(c, h - 1))].push_back(cell(c, h));
                }
            }
            if (c >= 2) {
                int n = has(0, c, h);
                if (n > 1)
                    return "an inner wall written twice";
                inner += static_cast<std::size_t>(n);
                if (n == 0) {
                    open[static_cast<std::size_t>(cell(c, h))].push_back(cell(c - 1, h));
                    open[static_cast<std::size_t>(cell(c - 1, h))].push_back(cell(c, h));
                }
            }
        }
    }
    // Everything expected has been counted by now, so a surplus can only be walls at other places.
    // A perfect 3 by 2 maze has 7 inner places and 5 openings, which leaves 2 inner walls and 16
    // in all.
    if (border + inner != walls.size())
        return "walls outside the maze";
    std::size_t openings = 0;
    for (const auto &links : open)
        openings += links.size();
    // Each opening was entered in the lists of both its cells.
    openings /= 2;
    if (openings != static_cast<std::size_t>(cells - 1))
        return std::to_string(openings) + " open inner walls, not cells - 1";
    // With cells - 1 openings, reaching every cell means no cycle either.
    std::vector<bool> seen(static_cast<std::size_t>(cells), false);
    std::deque<int> todo{0};
    seen[0] = true;
    int reached = 1;
    while (!todo.empty()) {
        int here = todo.front();
        todo.pop_front();
        for (int there : open[static_cast<std::size_t>(here)]) {
            if (!seen[static_cast<std::size_t>(there)]) {
                // Marked when queued rather than when taken out, so a cell with several ways in is
                // neither queued nor counted twice.
                seen[static_cast<std::size_t>(there)] = true;
                ++reached;
                todo.push_back(there);
            }
        }
    }
    if (reached != cells)
        return "only " + std::to_string(reached) + " cells reached";
    return "";
}

// Tries the states one after another and returns the first match, so equal states give 0 and one
// step from 0 to 2531011 gives 1. The unsigned arithmetic wraps at 32 bits, and that is part of
// the sequence.
std::int64_t draws_between(std::uint32_t from, std::uint32_t to, std::int64_t limit)
{
    std::uint32_t state = from;
    for (std::int64_t n = 0; n <= limit; ++n) {
        if (state == to)
            return n;
        state = state * 214013u + 2531011u;
    }
    return -1;
}

namespace {

// `bytes` in a file of this process's own, made exclusively (test
// programs run at once must never share one), open for reading.
int open_copy(const capture_file &file, const std::string &bytes)
{
    std::size_t done = 0;
    if (write_all(file.file.fd, bytes.data(), bytes.size(), nullptr, done) != 0)
        throw std::runtime_error("cannot write " + std::string(file.file.temporary));
    // A second descriptor starts at the first byte, while the one written through stands at the
    // end. The caller has to close it. Binary mode keeps Windows from changing the CR LF that the
    // reader is to see.
    int fd = open(file.file.temporary, O_RDONLY
#ifdef _WIN32
                                           | O_BINARY
#endif
    );
    if (fd < 0)
        throw std::runtime_error("cannot read " + std::string(file.file.temporary));
    return fd;
}

}  // namespace

std::string records_read(const std::string &bytes, bool fast, std::size_t first_read,
                         std::int64_t plain_first)
{
    capture_file file("maze-records");
    int fd = open_copy(file, bytes);
    auto reader = std::make_unique<world_reader>();
    reader_start(*reader, fd);
    // These settings go in after reader_start and before the first record is read. A negative
    // plain_first leaves the reader's own value in place.
    reader->fast = fast;
    reader->first_read = first_read;
    if (plain_first >= 0)
        reader->plain_first = plain_first;
    std::string text;
    world_record r;
    while (read_record(*reader, r)) {
        text += std::to_string(r.line) + " " + std::to_string(r.orientation) + " " +
                std::to_string(r.marker) + " " + std::to_string(r.texture);
        for (const world_vertex &v : r.corners)
            text += " " + std::to_string(v.x) + "," + std::to_string(v.y) + "," +
                    std::to_string(v.z) + "," + std::to_string(v.u) + "," + std::to_string(v.v);
        text += "\n";
    }
    reader_end(*reader);
#ifdef _WIN32
    _close(fd);
#else
    close(fd);
#endif
    // The closing line puts errors and counts into the same string, so comparing two ways of
    // reading also shows a difference after the last record.
    text += "end: " + std::to_string(reader->errors) + " errors, the first at " +
            std::to_string(reader->first_error_line) + " (" + std::to_string(reader->first_error_rule) +
            "): " + reader->first_error + "; " + std::to_string(reader->triangles) + " triangles, " +
            std::to_string(reader->walls) + " walls, " + std::to_string(reader->marked) +
            " marked, line " + std::to_string(reader->line) + "\n";
    return text;
}

std::unique_ptr<checked_world> check_bytes(const std::string &bytes, bool fast,
                                           std::size_t first_read, bool as_stream,
                                           bool keep_off_grid, std::size_t parallel_chunk,
                                           bool perfect_only)
{
    capture_file file("maze-check");
    int fd = open_copy(file, bytes);
    auto result = std::make_unique<checked_world>();
    reader_start(result->reader, fd);
    result->reader.fast = fast;
    result->reader.first_read = first_read;
    // A least size of 0 lets even a tiny file be read in parallel, so a small chunk can put a
    // boundary in the middle of a record. With 0 given, the reader keeps its own settings.
    if (parallel_chunk != 0) {
        result->reader.parallel_least = 0;
        result->reader.parallel_chunk = parallel_chunk;
        result->reader.parallel_threads = 3;
    }
    // A size of -1 stands for a stream whose length is not known beforehand, though the bytes
    // still come from a file.
    bool read = check_world(result->reader, result->summary,
                            as_stream ? -1 : static_cast<std::int64_t>(bytes.size()), keep_off_grid,
                            perfect_only);
    reader_end(result->reader);
#ifdef _WIN32
    _close(fd);
#else
    close(fd);
#endif
    // Thrown only after the reader has ended and the descriptor is closed, so a failed check
    // leaves neither open. In a returned result the descriptor is closed as well: its counts and
    // errors can be looked at, but no more can be read through it.
    if (!read)
        throw std::runtime_error("cannot check " + std::string(file.file.temporary));
    return result;
}
