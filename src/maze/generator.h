// The row-set maze generator. It makes a perfect maze one row at a time,
// keeping only the current row's sets in memory, writes each wall to the
// world file in the step that decides it, and draws the maze in text as
// it goes. The maze's size is a value: maze passes the size it was built
// for, maze-world make the one it is asked for.
#pragma once

#include "io/stop_flag.h"
#include <cstdint>

#include "maze/constants.h"
#include "maze/loops.h"
#include "io/output_buffer.h"
#include "maze/random.h"
#include "maze/world_file.h"

// The largest maze a world file can hold: its triangle count, written in
// the header, is a signed 32-bit number; and a row, 8 bytes a column,
// must fit in 1 GiB.
constexpr std::int64_t MOST_TRIANGLES = INT32_MAX;
constexpr std::int64_t MOST_COLUMNS = 134217727;

// The triangles of a maze of `columns` by `rows` cells: two per wall, the
// walls being the standing inner walls of a perfect maze, the near
// border, the far border with its extra wall above the top, the top
// border and the bottom border written twice.
constexpr std::int64_t maze_triangles(std::int64_t columns, std::int64_t rows)
{
    return 2 * (columns * rows + 2 * columns + rows + 2);
}

// Everything one run needs. maze_start() sets it up afresh, so a run
// keeps nothing from the one before it.
struct maze_run {
    random_source random;
    world_file world;
    output_buffer picture;
    std::int32_t columns, rows;
    // The current row's sets as circular doubly linked lists, indexed by
    // column, columns + 1 entries each, the caller's. Entry 0 is a
    // sentinel: set_prev[0] = 1 keeps column 1's side (the near border)
    // closed without a draw.
    std::int32_t *set_next;
    std::int32_t *set_prev;
    // `rows` at the start; while a middle row is made, that row's z.
    std::int32_t rows_left;
    // When this points at a non-zero value, the run stops at the next cell.
    const stop_flag *stop;
    // Told the rows made after each row but the last, or null.
    void (*rows_made)(void *context, std::uint64_t rows);
    void *rows_context;
    std::int32_t header_count;  // the triangles the header says
};

// Points the run at a maze of `columns` by `rows` cells, whose row sets
// are `set_next` and `set_prev` (columns + 1 entries each), and at its
// two file descriptors: the world file and the picture. A picture
// descriptor of -1 means the picture cannot be shown. A signal that
// interrupts a blocked write ends that write only once *stop is set.
// The size must be one a world file can hold (maze_triangles at most
// MOST_TRIANGLES).
void maze_start_sized(maze_run &run, std::int32_t columns, std::int32_t rows,
                      std::int32_t *set_next, std::int32_t *set_prev, int world_fd,
                      int picture_fd, const stop_flag *stop = nullptr);

// maze_start_sized for the size the program was built for, MAZE_COLUMNS
// by MAZE_ROWS, with row sets of the program's own.
void maze_start(maze_run &run, int world_fd, int picture_fd,
                const stop_flag *stop = nullptr);

// Makes the whole maze from `seed`. The world file's bytes have all been
// written when this returns true; the picture's last part is left in
// run.picture for the caller to flush. Returns false, early, when a
// world-file write failed (run.world.out.error says why) or a stop was
// requested. Both are checked at every cell, so that neither waits for
// the end of a long row.
bool generate_maze(maze_run &run, std::uint32_t seed);

// Makes the maze of `seed` in `shape`, a maze with loops or a bias of
// its own, whose rows `looped` makes in its room (loops.h): every wall
// written in the order and with the texture generate_maze would give it,
// but those the loops open left out, and the header's count less two
// for each. With loops the maze is made twice, first to count the walls
// opened, since the header comes first. Returns as generate_maze does.
bool generate_shaped_maze(maze_run &run, std::uint32_t seed, const maze_shape &shape,
                          looped_rows &looped);

// A decision: yes when a wide draw lies above JOIN_THRESHOLD.
inline bool draw_says_yes(random_source &random)
{
    return random_wide(random) > JOIN_THRESHOLD;
}
