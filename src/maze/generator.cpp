#include "maze/generator.h"

#include <cstdio>
#include <cstring>

namespace {

void picture_put(maze_run &run, char bottom, char side)
{
    char *p = output_reserve(run.picture, 2);
    p[0] = bottom;
    p[1] = side;
    output_commit(run.picture, p + 2);
}

void picture_text(maze_run &run, const char *text)
{
    output_text(run.picture, text, std::strlen(text));
}

// The row sets of a maze of the size the program was built for.
std::int32_t built_next[MAZE_COLUMNS + 1];
std::int32_t built_prev[MAZE_COLUMNS + 1];

// Joins c's set to the set of c - 1 (two different sets).
inline void splice(std::int32_t *next, std::int32_t *prev, std::int32_t c)
{
    std::int32_t e = prev[c - 1];
    next[e] = next[c];
    prev[next[c]] = e;
    next[c] = c - 1;
    prev[c - 1] = c;
}

// Takes c out of its set and leaves it alone in one of its own.
inline void detach(std::int32_t *next, std::int32_t *prev, std::int32_t c)
{
    std::int32_t e = prev[c];
    next[e] = next[c];
    prev[next[c]] = e;
    prev[c] = c;
    next[c] = c;
}

bool must_stop(const maze_run &run)
{
    return run.world.out.error != 0 || (run.stop != nullptr && *run.stop != 0);
}

// The picture's top line, the bottom and top borders, and every cell of
// the first row in a set of its own.
void start_rows(maze_run &run)
{
    std::int32_t *next = run.set_next, *prev = run.set_prev;
    for (std::int32_t c = run.columns; c >= 1; --c) {
        if (must_stop(run))
            return;
        picture_put(run, '.', '_');
        write_horizontal_wall(run.world, c, 0);
        write_horizontal_wall(run.world, c, run.rows_left);
        next[c] = c;
        prev[c] = c;
    }
    picture_text(run, "\n|");
    write_vertical_wall(run.world, run.columns + 1, 0);
    write_vertical_wall(run.world, run.columns + 1, run.rows_left);
}

// Row h: each cell may join its neighbour c - 1 unless the two are already
// connected, and may be closed below unless it is alone in its set, so
// that every set keeps a way down.
void make_middle_row(maze_run &run, std::int32_t h)
{
    std::int32_t *next = run.set_next, *prev = run.set_prev;
    for (std::int32_t c = run.columns; c >= 1; --c) {
        if (must_stop(run))
            return;
        bool side_open = false;
        if (c != prev[c - 1] && draw_says_yes(run.random)) {
            splice(next, prev, c);
            side_open = true;
        }
        bool bottom_closed = false;
        if (c != prev[c] && draw_says_yes(run.random)) {
            detach(next, prev, c);
            bottom_closed = true;
            write_horizontal_wall(run.world, c, h);
        }
        if (!side_open)
            write_vertical_wall(run.world, c, h);
        picture_put(run, bottom_closed ? '_' : ' ', side_open ? '.' : '|');
    }
    picture_text(run, "\n|");
    write_vertical_wall(run.world, run.columns + 1, h);
}

// Row 0 joins every set that is still apart. A cell passed is detached, so
// a cell alone in its set here has no other member left to the right in
// the picture and must join c - 1.
void make_last_row(maze_run &run)
{
    std::int32_t *next = run.set_next, *prev = run.set_prev;
    for (std::int32_t c = run.columns; c >= 1; --c) {
        if (must_stop(run))
            return;
        bool join;
        if (c == prev[c - 1])
            join = false;
        else if (next[c] == c)
            join = true;
        else
            join = draw_says_yes(run.random);
        if (join) {
            splice(next, prev, c);
            write_horizontal_wall(run.world, c, 0);
        } else {
            write_vertical_wall(run.world, c, 0);
            write_horizontal_wall(run.world, c, 0);
        }
        detach(next, prev, c);
        picture_put(run, '_', join ? '.' : '|');
    }
}

void finish_picture(maze_run &run)
{
    char line[64];
    int length = std::snprintf(line, sizeof line, "\nTotal %d\n",
                               static_cast<int>(run.world.polygon_count));
    output_text(run.picture, line, static_cast<std::size_t>(length));
    if (run.world.polygon_count != run.header_count)
        picture_text(run, "Oh no, you need set NUMPOLLIES at the top of the output file "
                          "to the above number\n");
}

}  // namespace

void maze_start_sized(maze_run &run, std::int32_t columns, std::int32_t rows,
                      std::int32_t *set_next, std::int32_t *set_prev, int world_fd,
                      int picture_fd, const stop_flag *stop)
{
    run.random.state = 0;
    world_file_start(run.world, world_fd, &run.random, stop);
    // The marked wall: the top border's wall above the picture's top left cell.
    run.world.marked_x = columns;
    run.world.marked_z = rows;
    output_start(run.picture, picture_fd, stop);
    run.columns = columns;
    run.rows = rows;
    run.set_next = set_next;
    run.set_prev = set_prev;
    for (std::int32_t c = 0; c <= columns; ++c) {
        set_next[c] = 0;
        set_prev[c] = 0;
    }
    run.rows_left = 0;
    run.stop = stop;
    run.rows_made = nullptr;
    run.rows_context = nullptr;
}

void maze_start(maze_run &run, int world_fd, int picture_fd, const stop_flag *stop)
{
    maze_start_sized(run, MAZE_COLUMNS, MAZE_ROWS, built_next, built_prev, world_fd, picture_fd,
                     stop);
}

bool generate_maze(maze_run &run, std::uint32_t seed)
{
    run.set_prev[0] = 1;
    run.rows_left = run.rows;
    run.header_count = static_cast<std::int32_t>(maze_triangles(run.columns, run.rows));
    write_world_header(run.world, run.header_count);
    random_seed(run.random, seed);

    start_rows(run);
    for (--run.rows_left; run.rows_left != 0; --run.rows_left) {
        if (must_stop(run))
            return false;
        make_middle_row(run, run.rows_left);
        if (run.rows_made != nullptr)
            run.rows_made(run.rows_context, static_cast<std::uint64_t>(run.rows - run.rows_left));
    }
    if (must_stop(run))
        return false;
    make_last_row(run);
    if (must_stop(run))
        return false;
    finish_picture(run);
    return output_flush(run.world.out) && !must_stop(run);
}

namespace {

// A row of a shaped maze, written as the generator writes a row: in a
// middle row each cell's wall below and then its side, and the far
// border's wall after the row; in the last row each side and then the
// bottom border again.
void write_shaped_row(maze_run &run, const looped_row &row, const maze_rows &m, std::int32_t z)
{
    for (std::int32_t c = run.columns; c >= 1; --c) {
        if (must_stop(run))
            return;
        const row_cell &cell = row.cells[c - 1];
        if (row.last) {
            if (cell.side >= 0)
                put_vertical_wall(run.world, c, 0, cell.side);
            put_horizontal_wall(run.world, c, 0, m.bottom[c - 1]);
        } else {
            if (cell.below >= 0)
                put_horizontal_wall(run.world, c, z, cell.below);
            if (cell.side >= 0)
                put_vertical_wall(run.world, c, z, cell.side);
        }
        picture_put(run, row.last || cell.below >= 0 ? '_' : ' ', cell.side >= 0 ? '|' : '.');
    }
    if (!row.last) {
        picture_text(run, "\n|");
        put_vertical_wall(run.world, run.columns + 1, z, row.far);
    }
}

}  // namespace

bool generate_shaped_maze(maze_run &run, std::uint32_t seed, const maze_shape &shape,
                          looped_rows &looped)
{
    // The header comes first and counts the triangles, so the walls the
    // loops open are counted before anything is written.
    std::int64_t opened = shape.loops > 0 ? loops_opened(looped, run.columns, run.rows, seed, shape) : 0;
    run.header_count = static_cast<std::int32_t>(maze_triangles(run.columns, run.rows) - 2 * opened);
    write_world_header(run.world, run.header_count);
    loops_start(looped, run.columns, run.rows, seed, shape);
    const maze_rows &m = looped.rows;

    // The start's walls: the bottom and top borders, the far border
    // beside the last row and above the top, and the picture's top line.
    for (std::int32_t c = run.columns; c >= 1; --c) {
        if (must_stop(run))
            return false;
        picture_put(run, '.', '_');
        put_horizontal_wall(run.world, c, 0, m.bottom[c - 1]);
        put_horizontal_wall(run.world, c, run.rows, m.top[c - 1]);
    }
    picture_text(run, "\n|");
    put_vertical_wall(run.world, run.columns + 1, 0, m.far_bottom);
    put_vertical_wall(run.world, run.columns + 1, run.rows, m.far_above);

    looped_row row{};
    for (std::int32_t z = run.rows - 1; loops_next(looped, false, row); --z) {
        if (must_stop(run))
            return false;
        write_shaped_row(run, row, m, z);
        if (run.rows_made != nullptr && !row.last)
            run.rows_made(run.rows_context, static_cast<std::uint64_t>(run.rows - z));
    }
    if (must_stop(run))
        return false;
    finish_picture(run);
    return output_flush(run.world.out) && !must_stop(run);
}
