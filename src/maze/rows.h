// The row-set maze made row by row for a caller: each row's cells, their
// walls and texture numbers, handed over in the memory of one row, with
// no world file written. It makes the very decisions and texture draws
// that the generator writing a world file makes (generator.h), in the
// same order, so a size and a seed give the same maze; a wall's texture
// is the one that file's reader keeps for it (of a wall written twice,
// the bottom border's, the lower number).
#pragma once

#include <cstdint>

#include "maze/random.h"

// A cell's two walls: the side (x = c, towards column c - 1) and below,
// each a texture number or -1 where the wall is open.
struct row_cell {
    std::int8_t side, below;
};

// The state of a maze being made, and the room of one row, all the
// caller's: `next` and `prev` hold columns + 1 entries, `cells`, `top`
// and `bottom` columns entries each.
struct maze_rows {
    random_source random;
    std::int64_t columns;
    std::int64_t rows;      // 0: without end
    std::int64_t made;      // rows made so far
    bool closed;            // the last row is out
    std::int32_t *next, *prev;
    row_cell *cells;        // the row made last, cells[c - 1] for column c
    std::int8_t *top;       // the top border's walls, above the first row
    std::int8_t *bottom;    // the bottom border's walls as the start wrote them; once
                            // the last row is made, as that row wrote them again
    std::int8_t far;        // the far border's wall beside the row made last
    std::int8_t far_bottom; // the far border's wall beside the last row, from the start
    std::int8_t far_above;  // the far border's wall above the top, outside the maze
    // How two neighbours of a row are joined: with `own_join`, by the
    // method's own draw (a wide draw above JOIN_THRESHOLD, a chance of
    // about 0.6016); else when a 30-bit draw lies below `join_below`.
    bool own_join;
    std::uint32_t join_below;
};

// The bias the method has of itself: no bias given.
constexpr double OWN_BIAS = -1;

// The limit below which a 30-bit draw says yes with chance `share` (0 to 1).
std::uint32_t share_limit(double share);

// A draw of 30 bits, from two draws of the random source.
inline std::uint32_t draw_30(random_source &random)
{
    auto high = static_cast<std::uint32_t>(random_draw(random));
    return high << 15 | static_cast<std::uint32_t>(random_draw(random));
}

// Starts a maze of `columns` by `rows` (0: without end) from `seed`,
// drawing what the world file's first walls draw: the borders above and
// below, the far border beside the last row and above the top. `bias`
// is the chance that two neighbours of a row are joined, 0 to 1, or
// OWN_BIAS for the method's own, which makes the maze maze makes.
void rows_start(maze_rows &m, std::int64_t columns, std::int64_t rows, std::uint32_t seed,
                double bias = OWN_BIAS);

// Makes the next row into m.cells and m.far: a middle row, or with
// `last` (or at the maze's last row) the last one, which closes it.
// Returns whether the row made is the last.
bool rows_next(maze_rows &m, bool last);
