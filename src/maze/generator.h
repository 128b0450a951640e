// The row-set maze generator. It makes a perfect maze one row at a time,
// keeping only the current row's sets in memory, writes each wall to the
// world file in the step that decides it, and draws the maze in text as
// it goes.
#pragma once

#include <csignal>
#include <cstdint>

#include "maze/constants.h"
#include "io/output_buffer.h"
#include "maze/random.h"
#include "maze/world_file.h"

// Everything one run needs. maze_start() sets it up afresh, so a run
// keeps nothing from the one before it.
struct maze_run {
    random_source random;
    world_file world;
    output_buffer picture;
    // The current row's sets as circular doubly linked lists, indexed by
    // column. Entry 0 is a sentinel: set_prev[0] = 1 keeps column 1's
    // side (the near border) closed without a draw.
    std::int32_t set_next[MAZE_COLUMNS + 1];
    std::int32_t set_prev[MAZE_COLUMNS + 1];
    // MAZE_ROWS at the start; while a middle row is made, that row's z.
    std::int32_t rows_left;
    // When this points at a non-zero value, the run stops at the next cell.
    const volatile std::sig_atomic_t *stop;
};

// Points the run at its two file descriptors: the world file and the
// picture. A picture descriptor of -1 means the picture cannot be shown.
// A signal that interrupts a blocked write ends that write only once
// *stop is set.
void maze_start(maze_run &run, int world_fd, int picture_fd,
                const volatile std::sig_atomic_t *stop = nullptr);

// Makes the whole maze from `seed`. The world file's bytes have all been
// written when this returns true; the picture's last part is left in
// run.picture for the caller to flush. Returns false, early, when a
// world-file write failed (run.world.out.error says why) or a stop was
// requested. Both are checked at every cell, so that neither waits for
// the end of a long row.
bool generate_maze(maze_run &run, std::uint32_t seed);

// A decision: yes when a wide draw lies above JOIN_THRESHOLD.
inline bool draw_says_yes(random_source &random)
{
    return random_wide(random) > JOIN_THRESHOLD;
}
