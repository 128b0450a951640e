// A large regular file's records read on several threads at once. The
// file past where the reader stands is cut into chunks; each thread takes
// the next chunk, finds the first record that starts in it, and reads
// its records by the fast path alone, into a list of walls. The reader's
// own thread takes the lists in the file's order.
//
// A chunk's walls are what reading the file in one pass would give
// exactly when the chunk before ended where this one starts: a record
// the fast path takes is valid whatever came before it, so the chain of
// chunks, each joined to the next, is the file read in order. The first
// chunk that is not so joined, or holds anything the fast path does not
// take (an error, a number it does not read, the file's last records),
// ends the parallel reading there, and the reader goes on line by line
// from that record, as it would have.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/read/reader.h"

struct parallel_reading;

// Whether a file of `size` bytes is worth reading on threads; if so, the
// reader reads its start plainly, not ahead of itself, for the threads
// to take the rest. Before the first read.
bool parallel_wanted(world_reader &r, std::int64_t size);

// Starts reading r's file, of `size` bytes, on threads, from the record
// the reader stands before. Null when the reader does not stand
// between two records, the file is not a regular one, or no thread can
// be had: the reader then goes on as it would have, reading ahead.
parallel_reading *parallel_start(world_reader &r, std::int64_t size);

// A wall on the unit grid, as a thread hands it on: its place (a wall
// along z at its lower end), its orientation and its texture.
struct placed_wall {
    std::int32_t x, z;
    std::uint8_t orientation, texture;
};

// The walls of a chunk, all on the grid, in the file's order, and what
// else a check keeps of them.
struct parallel_chunk {
    const placed_wall *walls;  // good until the next chunk is asked for
    std::size_t count;
    std::int64_t along_x;
    std::int64_t textures[10];  // walls of each texture number
    bool marked_found;
    world_wall marked;          // the first marked wall, its line the file's
};

// The next chunk's walls into `chunk`; the reader's counts and lines are
// moved on past them. False once the parallel reading is over: the
// reader then stands at the first record it did not read (or has
// read_error set, EINTR once r.stop is set), to go on as it would
// have. A wall off the grid, or too far out for a placed wall, ends the
// parallel reading before it.
bool parallel_next(parallel_reading *p, world_reader &r, parallel_chunk &chunk);

// Ends the parallel reading, whether or not it is over: its threads stop
// after the chunk each is reading, and what they hold is freed.
void parallel_end(parallel_reading *p);
