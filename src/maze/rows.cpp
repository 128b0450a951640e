#include "maze/rows.h"

#include "maze/constants.h"

namespace {

bool says_yes(random_source &random)
{
    return random_wide_paired(random) > JOIN_THRESHOLD;
}

// Whether two neighbours of a row join, as the maze's bias has it.
bool joins(maze_rows &m)
{
    return m.own_join ? says_yes(m.random) : draw_30(m.random) < m.join_below;
}

// A wall's texture, drawn as the world file's writer draws it for every
// wall it writes.
std::int8_t texture(random_source &random)
{
    return static_cast<std::int8_t>(random_wide_paired(random) % TEXTURE_CHOICES);
}

void splice(std::int32_t *next, std::int32_t *prev, std::int64_t c)
{
    std::int32_t e = prev[c - 1];
    next[e] = next[c];
    prev[next[c]] = e;
    next[c] = static_cast<std::int32_t>(c - 1);
    prev[c - 1] = static_cast<std::int32_t>(c);
}

void detach(std::int32_t *next, std::int32_t *prev, std::int64_t c)
{
    std::int32_t e = prev[c];
    next[e] = next[c];
    prev[next[c]] = e;
    prev[c] = static_cast<std::int32_t>(c);
    next[c] = static_cast<std::int32_t>(c);
}

void middle_row(maze_rows &m)
{
    std::int32_t *next = m.next, *prev = m.prev;
    for (std::int64_t c = m.columns; c >= 1; --c) {
        row_cell &cell = m.cells[c - 1];
        bool side_open = c != prev[c - 1] && joins(m);
        if (side_open)
            splice(next, prev, c);
        bool below_closed = c != prev[c] && says_yes(m.random);
        if (below_closed)
            detach(next, prev, c);
        // The writer writes the wall below first, then the side.
        cell.below = below_closed ? texture(m.random) : std::int8_t{-1};
        cell.side = side_open ? std::int8_t{-1} : texture(m.random);
    }
    m.far = texture(m.random);
}

// Every set still apart is joined; every cell gets its wall below, the
// bottom border, which the start wrote once already.
void last_row(maze_rows &m)
{
    std::int32_t *next = m.next, *prev = m.prev;
    for (std::int64_t c = m.columns; c >= 1; --c) {
        row_cell &cell = m.cells[c - 1];
        bool join = c != prev[c - 1] && (next[c] == c || joins(m));
        if (join)
            splice(next, prev, c);
        cell.side = join ? std::int8_t{-1} : texture(m.random);
        std::int8_t below = texture(m.random);
        cell.below = below < m.bottom[c - 1] ? below : m.bottom[c - 1];
        m.bottom[c - 1] = below;  // for a writer that writes the border again
        detach(next, prev, c);
    }
    m.far = m.far_bottom;
}

}  // namespace

std::uint32_t share_limit(double share)
{
    constexpr double SCALE = 1 << 30;
    // Rounded to the nearest by hand: the share is positive here, and the
    // maker is also built for the page, where no C library is at hand.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): share * SCALE lies in (0, 2^30)
    return share <= 0 ? 0 : share >= 1 ? 1u << 30 : static_cast<std::uint32_t>(share * SCALE + 0.5);
}

void rows_start(maze_rows &m, std::int64_t columns, std::int64_t rows, std::uint32_t seed,
                double bias)
{
    random_seed(m.random, seed);
    m.own_join = bias < 0;
    m.join_below = m.own_join ? 0 : share_limit(bias);
    m.columns = columns;
    m.rows = rows;
    m.made = 0;
    m.closed = false;
    for (std::int64_t c = 0; c <= columns; ++c)
        m.next[c] = m.prev[c] = 0;
    m.prev[0] = 1;
    for (std::int64_t c = columns; c >= 1; --c) {
        m.bottom[c - 1] = texture(m.random);
        std::int8_t top = texture(m.random);
        // The top border's wall above the last column is the exit.
        m.top[c - 1] = c == columns ? static_cast<std::int8_t>(MARKED_TEXTURE) : top;
        m.next[c] = m.prev[c] = static_cast<std::int32_t>(c);
    }
    m.far_bottom = texture(m.random);
    m.far_above = texture(m.random);
}

bool rows_next(maze_rows &m, bool last)
{
    last = last || (m.rows != 0 && m.made + 1 == m.rows);
    if (last)
        last_row(m);
    else
        middle_row(m);
    ++m.made;
    m.closed = last;
    return last;
}
