#include "maze/loops.h"

namespace {

// Seeds the loops' source apart from the maze's own, whose sequence it
// would otherwise repeat draw for draw.
constexpr std::uint32_t LOOPS_SEED_APART = 0x9E3779B9u;

// The dead ends of `row`, whose row above is `above` (null for the top
// row), opened as the loops' draws say, the columns in the order they
// are made. A dead end may open into the row above, either neighbour in
// its row, or the row below, never through a border; a cell another
// dead end has just opened into is no longer one.
void open_dead_ends(looped_rows &l, row_cell *row, row_cell *above, bool last)
{
    const std::int64_t columns = l.rows.columns;
    for (std::int64_t c = columns; c >= 1; --c) {
        row_cell &cell = row[c - 1];
        // The four sides, each an inner wall that is open or closed, or
        // none (a border).
        int open = 0, closed = 0;
        std::int8_t *closed_walls[4];
        auto side = [&](std::int8_t *w) {
            if (w != nullptr && *w < 0)
                ++open;
            else if (w != nullptr)
                closed_walls[closed++] = w;
        };
        side(above != nullptr ? &above[c - 1].below : nullptr);
        side(!last ? &cell.below : nullptr);
        side(c > 1 ? &cell.side : nullptr);
        side(c < columns ? &row[c].side : nullptr);
        // A border counts as a wall: one way in through the inner walls
        // is a dead end.
        if (open != 1 || closed == 0)
            continue;
        if (draw_30(l.random) >= l.open_below)
            continue;
        int pick = closed == 1 ? 0 : random_draw(l.random) % closed;
        *closed_walls[pick] = -1;
        ++l.opened;
    }
}

// Makes the next row into the spare room and opens its dead ends.
row_cell *make_row(looped_rows &l, bool close)
{
    row_cell *row = l.spare;
    l.rows.cells = row;
    bool last = rows_next(l.rows, close);
    open_dead_ends(l, row, l.holding ? l.held : nullptr, last);
    return row;
}

}  // namespace

void loops_start(looped_rows &l, std::int64_t columns, std::int64_t rows, std::uint32_t seed,
                 const maze_shape &shape)
{
    rows_start(l.rows, columns, rows, seed, shape.bias);
    random_seed(l.random, seed ^ LOOPS_SEED_APART);
    l.open_below = share_limit(shape.loops);
    // Two rooms of a row, held and spare, which take turns from here on.
    if (l.held == nullptr)
        l.held = l.rows.cells;
    l.holding = l.done = false;
    l.handed = l.opened = 0;
    l.held_far = 0;
}

bool loops_next(looped_rows &l, bool close, looped_row &out)
{
    if (l.done)
        return false;
    if (!l.holding) {
        row_cell *first = make_row(l, close);
        l.spare = l.held;
        l.held = first;
        l.held_far = l.rows.far;
        l.holding = true;
    }
    out.index = l.handed++;
    if (l.rows.closed) {
        // The held row is the last: nothing can open into it any more.
        out.cells = l.held;
        out.far = l.held_far;
        out.last = true;
        l.done = true;
        return true;
    }
    row_cell *made = make_row(l, close);
    out.cells = l.held;
    out.far = l.held_far;
    out.last = false;
    l.spare = l.held;
    l.held = made;
    l.held_far = l.rows.far;
    return true;
}

std::int64_t loops_opened(looped_rows &l, std::int64_t columns, std::int64_t rows,
                          std::uint32_t seed, const maze_shape &shape)
{
    loops_start(l, columns, rows, seed, shape);
    looped_row row{};
    while (loops_next(l, false, row)) {
    }
    return l.opened;
}
