// Test support: runs the generator in-process, and reads its world file
// and picture back with strict parsers of their own, so that the tests
// check the writers against the format rather than against themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "world/read/check.h"
#include "world/read/reader.h"

struct captured_run {
    std::string world;    // the world file's bytes
    std::string picture;  // the bytes written to the picture stream
    bool finished;        // what generate_maze returned
    std::uint32_t final_state;
    std::int32_t polygon_count;
};

struct maze_run;

// Runs one maze from `seed` with both streams on temporary files, in a
// new run object or in the one given.
captured_run capture_maze(std::uint32_t seed);
captured_run capture_maze(std::uint32_t seed, maze_run &run);

// The same for a maze of `columns` by `rows` cells, whatever the built size.
captured_run capture_sized(std::int32_t columns, std::int32_t rows, std::uint32_t seed);

// A maze's size, as tests over many sizes take it, and its name ("13x9").
struct size_case {
    std::int32_t columns, rows;
};
inline std::string size_name(const size_case &size)
{
    return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

// Every byte of a file, read in binary mode.
std::string read_file_bytes(const std::string &path);

struct parsed_wall {
    int orientation;  // 1 horizontal (along x), 0 vertical (along z)
    std::int64_t x;
    std::int64_t z;
    int texture;
    int marker;
    bool operator==(const parsed_wall &other) const
    {
        return orientation == other.orientation && x == other.x && z == other.z;
    }
    bool operator<(const parsed_wall &other) const;
};

struct parsed_world {
    std::string error;  // empty when the file follows the format
    std::int64_t header_count = -1;
    std::vector<parsed_wall> walls;  // in file order
};

// Parses a world file strictly: CR LF line ends, the two record layouts
// line by line, number formats, and vertices that form the unit wall the
// record's first vertex starts.
parsed_world parse_world(const std::string &bytes);

struct parsed_picture {
    std::string error;
    std::vector<parsed_wall> walls;  // as drawn: texture and marker unset
    std::int64_t total = -1;
    bool warning = false;
};

// Parses the text picture of a `columns` by `rows` maze, with its total line.
parsed_picture parse_picture(const std::string &text, int columns, int rows);

// Checks that the walls form a perfect `columns` by `rows` maze with the
// borders the generator writes. Returns an empty string or what is wrong.
std::string check_perfect_maze(const std::vector<parsed_wall> &walls, int columns, int rows);

// The number of steps of the generator from `from` to `to`, or -1 when it
// takes more than `limit`.
std::int64_t draws_between(std::uint32_t from, std::uint32_t to, std::int64_t limit);

// What the program's own reader and check make of a file of `bytes`.
struct checked_world {
    world_reader reader;
    world_summary summary;
};
// Every record the reader returns for a file of `bytes`, each as a line
// of text with all it holds, and then the reader's state at the end.
// `plain_first`, when not negative, is how much the reader reads
// plainly before its reading ahead takes over (the file's start, else).
std::string records_read(const std::string &bytes, bool fast, std::size_t first_read = 0,
                         std::int64_t plain_first = -1);

// `fast` false reads every record line by line; `first_read` limits the
// reader's first read (0: no limit), to put a buffer's end anywhere;
// `as_stream` reads it as a pipe's, its size unknown until the end;
// `keep_off_grid` as check_world takes it; `parallel_chunk`, when not 0,
// reads the file on three threads in chunks of that many bytes, however
// small the file.
std::unique_ptr<checked_world> check_bytes(const std::string &bytes, bool fast = true,
                                           std::size_t first_read = 0, bool as_stream = false,
                                           bool keep_off_grid = false,
                                           std::size_t parallel_chunk = 0,
                                           bool perfect_only = false);

struct output_buffer;
// What `write` writes into an output buffer, as bytes.
std::string rendered(const std::function<void(output_buffer &)> &write);
