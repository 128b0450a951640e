// Reading world files back, strictly and in one pass: the line ends, every
// line's form, the layout of each wall's two triangle records, the
// triangles agreeing on their wall, and the header's count. Every error
// comes from one table of rules; the reader keeps the first one found
// and counts the rest. Memory stays bounded whatever the file's
// size: one buffer and the record being read.
//
// Most records are read whole at a glance: since every number has one
// valid text, a record is valid exactly when its bytes are the ones its
// first corner implies, which one comparison shows. A record that is not
// is read again line by line, which finds and words its errors.
#pragma once

#include "io/stop_flag.h"
#include <cstddef>
#include <cstdint>

#include "io/progress.h"
#include "io/read_ahead.h"

enum world_rule {
    RULE_LINE_END,
    RULE_LINE_LENGTH,
    RULE_LINE_BYTES,
    RULE_WORLD_FILE,
    RULE_HEADER,
    RULE_HEADER_COUNT,
    RULE_RECORD_START,
    RULE_MARKER,
    RULE_TEXTURE,
    RULE_EMPTY_LINE,
    RULE_ORIENTATION,
    RULE_VERTEX,
    RULE_SAME_TEXTURE,
    RULE_CORNERS,
    RULE_ONE_MARKED,
    RULE_PERFECT_MAZE,
    RULE_REACHABLE,
    RULE_COUNT
};

struct world_rule_text {
    const char *name;  // a short name, for tests and for reference
    const char *rule;  // what the file must do, said as the rule
};

extern const world_rule_text WORLD_RULES[RULE_COUNT];

constexpr int ALONG_Z = 0;  // orientation 0: a wall along z
constexpr int ALONG_X = 1;  // orientation 1: a wall along x

// One corner of a triangle, each number in tenths (39.0 is 390).
struct world_vertex {
    std::int64_t x, y, z, u, v;
};

// A wall record as it stands in the file, once it has passed every rule.
struct world_record {
    std::int64_t line;  // the line of its marker line
    int orientation;    // ALONG_X or ALONG_Z, from its layout
    int marker;         // 0 or 1
    int texture;
    world_vertex corners[6];  // the two triangles, three corners each
};

// A wall as its record gives it, in short: what a check keeps of it. Its
// first corner (the top of its start) and its end, in tenths; the rest of
// its corners follow from these and the corner rule.
struct world_wall {
    std::int64_t line;  // of its marker line
    int orientation;
    int marker;
    int texture;
    std::int64_t x, z;          // the start
    std::int64_t end_x, end_z;  // the end: one unit on along x, or down along z
    bool on_grid;               // its corners are whole numbers
    std::int64_t grid_x, grid_z;  // then its place: its start along x, its lower end along z
};

// The record whose every corner the wall implies.
world_record record_of(const world_wall &wall);

constexpr std::size_t READER_BUFFER_SIZE = std::size_t{256} * 1024;

// A file longer than this is read ahead past it: below, the thread that
// reads ahead would cost more than it saves.
constexpr std::int64_t READER_PLAIN_FIRST = std::int64_t{2} * 1024 * 1024;

// The longest record the fast path reads: six vertex lines of numbers of
// at most 18 characters and the short lines, with room to spare.
constexpr std::size_t FAST_RECORD_ROOM = 512;
static_assert(FAST_RECORD_ROOM <= READ_AHEAD_ROOM_BEFORE, "a chunk has room for the unread end of the one before");

// The bytes of the last record of an orientation that the fast path
// took, with where its varying parts stand: the next record whose
// numbers have the same lengths costs a few patches of this rather than
// a new making of every byte. Its z numbers are this record's.
struct record_template {
    bool valid;
    std::size_t xn, x1n;    // the texts of the start's x and of the end's (along z, the same)
    std::size_t x_at[3];    // the start's x in lines A, B and A again
    std::size_t x1_at[3];   // the end's x in lines C, D and C again
    std::size_t marker_at, texture_at[2];
    std::size_t length;
    std::int64_t z, end_z, z_whole;  // tenths, tenths, whole units
    bool z_whole_number;
    char bytes[FAST_RECORD_ROOM + 64];
};
constexpr std::size_t READER_LINE_ROOM = 96;  // more than any valid line needs

// Below this a file is read on one thread: the others would cost more to
// start than they save.
constexpr std::int64_t READER_PARALLEL_LEAST = std::int64_t{16} * 1024 * 1024;
constexpr std::size_t READER_PARALLEL_CHUNK = std::size_t{192} * 1024;

struct world_reader {
    int fd;
    int read_error;           // errno of a failed read, 0 while all is well
    // Reading ends (read_error EINTR) once this points at a non-zero value.
    const stop_flag *stop;
    // Told of the bytes read so far as the reading goes on, or null.
    void (*bytes_read_told)(void *context, std::int64_t bytes);
    void *told_context;
    bool at_end;
    bool not_world;           // the file is empty, or its first line no header: nothing more is read
    // For the tests: false reads every record line by line; a first read
    // of at most `first_read` bytes (0: as many as fit) puts the buffer's
    // end where a test wants it.
    bool fast;
    std::size_t first_read;
    std::int64_t fast_records;  // records the fast path took
    std::int64_t parallel_records;  // of those, records taken on other threads
    bool fast_ok;               // `fast`, and the reading stands between two records
    std::int64_t bytes_read;    // of the file so far
    std::size_t next, end;    // the unread part of `buffer`
    std::int64_t line;        // the number of the current line
    std::int64_t header_count;     // -1 without a valid header
    std::int64_t triangles;        // texture lines seen: one per triangle
    std::int64_t walls;            // records that passed every rule
    std::int64_t marked;           // of those, marked ones
    // Errors: the first one found, with its line and text, and how many.
    std::int64_t errors;
    std::int64_t first_error_line;  // 0 for the file as a whole
    world_rule first_error_rule;
    char first_error[256];
    // The record being read: which layout, how far, and what it holds.
    const int *layout;
    int step;
    bool record_broken;
    int previous_kind;
    world_record record;
    std::int64_t corner_lines[6];
    record_template templates[2];  // by orientation
    char text[READER_LINE_ROOM];
    std::size_t text_length;  // of what `text` holds of the line
    // The unread bytes are buffer[next, end), a NUL after them that stops
    // every scan. `buffer` is `space`, or a chunk of the read-ahead of a
    // regular file.
    char *buffer;
    read_ahead *ahead;
    const char *memory;       // the bytes read in the descriptor's stead, or null
    std::size_t memory_left;  // of those, still to read
    std::int64_t plain_first;  // bytes read plainly before the read-ahead's (tests lower it)
    std::int64_t plain_left;   // of those, still to read; -1 when all is read plainly
    // A regular file of at least `parallel_least` bytes is read on
    // `parallel_threads` threads (0: one for each processor, up to eight)
    // in chunks of `parallel_chunk` bytes, once its first record is read
    // (tests lower them).
    std::int64_t parallel_least;
    std::size_t parallel_chunk;
    int parallel_threads;
    bool ahead_tried;
    char space[READER_BUFFER_SIZE + 1];
};

// Starts reading the open file `fd` (the caller closes it).
void reader_start(world_reader &reader, int fd,
                  const stop_flag *stop = nullptr);

// Starts reading the `length` bytes at `bytes` as a file's (the caller
// keeps them until the reading ends).
void reader_start_bytes(world_reader &reader, const char *bytes, std::size_t length);

// Ends the reading, whether or not it reached the file's end: a reading
// ahead stops and lets go of its chunks. Before closing `fd`.
void reader_end(world_reader &reader);

// Reads one whole record from the buffer at a glance. True when it is a
// good record, taken; false, taking nothing, when the line-by-line reader
// must look at it: it breaks a rule, or is near the file's end.
bool fast_record(world_reader &reader, world_wall &wall);

// The line-by-line reader: the next good record, from wherever the
// reading stands.
bool read_wall_slowly(world_reader &reader, world_wall &wall);

// The next wall record that passes every rule; false at the end of the
// file or when it cannot be read (reader.read_error). Records that break
// a rule are counted as errors and skipped.
inline bool read_wall(world_reader &reader, world_wall &wall)
{
    return (reader.fast_ok && fast_record(reader, wall)) || read_wall_slowly(reader, wall);
}

// The same, with every corner.
bool read_record(world_reader &reader, world_record &record);

// Adds an error found by the reader's user (`line` 0 for the whole file).
void reader_error(world_reader &reader, std::int64_t line, world_rule rule, const char *detail);

// Writes a number in tenths as the file does ("-3.5", "40.0") into `text`
// (at least 24 bytes), ending it with a NUL; returns its length.
std::size_t format_tenths(char *text, std::int64_t tenths);
