// Loops in a maze made row by row: a share of the perfect maze's dead
// ends opened into a neighbouring cell, each choice drawn from a random
// source of the maze's own seed, so that a size, a seed and a share make
// the same maze everywhere. The perfect maze under the loops is the one
// the seed makes without them: its draws are left as they are, and the
// loops draw from a second source.
//
// A dead end is known once its row is made, and it may open into the row
// above, so every row is handed over one row late, when nothing can
// change it any more: memory of two rows.
#pragma once

#include <cstdint>

#include "maze/rows.h"

// What makes a maze's character: the share of its dead ends opened (0:
// a perfect maze) and the bias of its rows' joins (OWN_BIAS: the
// method's own).
struct maze_shape {
    double loops;
    double bias;
};

inline bool shape_is_plain(const maze_shape &s)
{
    return s.loops <= 0 && s.bias < 0;
}

// The maze being made and its loops. The caller starts from a zeroed
// looped_rows and gives `rows` its room (rows.h) and `spare` a second
// row of `columns` cells.
struct looped_rows {
    maze_rows rows;
    random_source random;     // the loops' own draws
    std::uint32_t open_below; // a dead end whose 30-bit draw lies below this is opened
    row_cell *held;           // the row made before the newest, not yet handed over
    row_cell *spare;
    std::int8_t held_far;
    bool holding, done;
    std::int64_t handed;      // rows handed over
    std::int64_t opened;      // walls opened so far
};

// Starts a maze of `columns` by `rows` (0: without end) from `seed` in
// the shape `shape`.
void loops_start(looped_rows &l, std::int64_t columns, std::int64_t rows, std::uint32_t seed,
                 const maze_shape &shape);

// A row handed over: valid until the next call.
struct looped_row {
    const row_cell *cells;  // cells[c - 1] for column c
    std::int8_t far;        // the far border's wall beside it
    std::int64_t index;     // 0 for the top row
    bool last;
};

// The next row into `out`; with `close`, the maze ends with the rows
// still to come: the one held back, then the last. False once the last
// row is out.
bool loops_next(looped_rows &l, bool close, looped_row &out);

// The walls that `shape` opens in the maze of `columns` by `rows` from
// `seed`, counted by making it in the room `l` has.
std::int64_t loops_opened(looped_rows &l, std::int64_t columns, std::int64_t rows,
                          std::uint32_t seed, const maze_shape &shape);
