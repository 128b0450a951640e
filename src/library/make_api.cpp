// The maze library's making (include/maze/maze.h): the generator that
// hands a maze over row by row (maze/rows, maze/loops), the whole maze
// in one call, and the world file and its picture written as the
// programs write them (maze/generator), into sinks or descriptors. The
// programs make their mazes through it, so nothing here throws or takes
// the C++ library's exception machinery in: its memory comes from the
// caller's allocator, or malloc. Nothing here exits or keeps state
// outside its handles.

#include "maze/maze.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "io/output_buffer.h"
#include "library/writer.h"
#include "maze/generator.h"
#include "maze/loops.h"
#include "maze/rows.h"

namespace {

const char VERSION[] = "1.0.0";

void *system_allocate(void *, std::size_t size)
{
    return std::malloc(size);
}

void system_release(void *, void *block)
{
    std::free(block);
}

const maze_allocator SYSTEM = {system_allocate, system_release, nullptr};

const maze_allocator &allocator_of(const maze_options &options)
{
    const maze_allocator *a = options.allocator;
    return a != nullptr && a->allocate != nullptr && a->release != nullptr ? *a : SYSTEM;
}

// A size the library makes: 1 to MAZE_MOST_COLUMNS columns, and rows
// whose world file's triangles fit its signed 32-bit count (any number
// of rows where no world file is written: `rows_unbounded`).
maze_status check_options(const maze_options *options, bool rows_unbounded)
{
    if (options == nullptr)
        return MAZE_ERROR_ARGUMENT;
    if (options->allocator != nullptr &&
        (options->allocator->allocate == nullptr) != (options->allocator->release == nullptr))
        return MAZE_ERROR_ARGUMENT;
    // A share outside 0 to 1, or not a number, is no shape.
    if (!(options->loops >= 0 && options->loops <= 1) ||
        (options->bias_given != 0 && !(options->bias >= 0 && options->bias <= 1)))
        return MAZE_ERROR_ARGUMENT;
    if (options->columns < 1 || options->columns > MAZE_MOST_COLUMNS)
        return MAZE_ERROR_SIZE;
    if (options->rows == 0)
        return rows_unbounded ? MAZE_OK : MAZE_ERROR_SIZE;
    if (!rows_unbounded && maze_triangles(options->columns, options->rows) > MOST_TRIANGLES)
        return MAZE_ERROR_SIZE;
    return MAZE_OK;
}

maze_shape shape_of(const maze_options &options)
{
    return {options.loops, options.bias_given != 0 ? options.bias : OWN_BIAS};
}

}  // namespace

struct maze_generator {
    maze_allocator allocator;
    looped_rows looped;  // its rows alone, without loops
    bool with_loops;
    looped_row row;      // with loops, the row handed over last
    void *room;          // the one block every array below lives in
};

namespace {

// Room for a maze of `columns`: the row sets, two rows (the second for
// loops), the borders.
std::size_t room_for(std::uint64_t columns)
{
    return (columns + 1) * 2 * sizeof(std::int32_t) + 2 * columns * sizeof(row_cell) + 2 * columns;
}

// The room of a world file's run besides the run itself: the row sets,
// or for a shaped maze its row maker's room, whose sets the run shares
// (the run's own generator, which would use them, does not run).
std::size_t write_room(std::uint64_t columns, bool shaped)
{
    return shaped ? room_for(columns) : (columns + 1) * 2 * sizeof(std::int32_t);
}

// A row maker made in the caller's memory, for a shaped maze's world file.
looped_rows *looped_in(void *memory)
{
    return ::new (memory) looped_rows();
}

void lay_out(looped_rows &l, void *room, std::uint64_t columns)
{
    maze_rows &m = l.rows;
    auto *p = static_cast<unsigned char *>(room);
    m.next = reinterpret_cast<std::int32_t *>(p);
    m.prev = m.next + columns + 1;
    m.cells = reinterpret_cast<row_cell *>(m.prev + columns + 1);
    l.spare = m.cells + columns;
    m.top = reinterpret_cast<std::int8_t *>(l.spare + columns);
    m.bottom = m.top + columns;
}

void fill_row(const maze_generator &g, maze_row &row)
{
    static_assert(sizeof(row_cell) == sizeof(maze_cell), "a row's cells are handed over as they are");
    const maze_rows &m = g.looped.rows;
    row.columns = static_cast<std::uint32_t>(m.columns);
    row.top = nullptr;
    if (g.with_loops) {
        const looped_row &r = g.row;
        row.index = static_cast<std::uint64_t>(r.index);
        row.last = r.last ? 1 : 0;
        row.cells = reinterpret_cast<const maze_cell *>(r.cells);
        row.far = r.far;
    } else {
        row.index = static_cast<std::uint64_t>(m.made - 1);
        row.last = m.closed ? 1 : 0;
        row.cells = reinterpret_cast<const maze_cell *>(m.cells);
        row.far = m.far;
    }
    row.z = (m.rows != 0 ? m.rows : 0) - 1 - static_cast<std::int64_t>(row.index);
    if (row.index == 0)
        row.top = m.top;
}

maze_status next_row(maze_generator *g, maze_row *row, bool close)
{
    if (g == nullptr || row == nullptr)
        return MAZE_ERROR_ARGUMENT;
    if (g->with_loops) {
        if (!loops_next(g->looped, close, g->row))
            return MAZE_ERROR_FINISHED;
    } else {
        if (g->looped.rows.closed)
            return MAZE_ERROR_FINISHED;
        (void)rows_next(g->looped.rows, close);
    }
    fill_row(*g, *row);
    return MAZE_OK;
}

// Where a world file and its picture go: two sinks, or two descriptors
// and what the caller asks of the writing.
struct world_outputs {
    maze_sink world;
    void *world_context;
    maze_sink picture;
    void *picture_context;
    bool to_descriptors;
    int world_fd, picture_fd;
    maze_write_hooks *hooks;
};

// The world file of `options` and its picture, into `to`: the run, a
// shaped maze's row maker, the rooms of the run's two buffers (64 KiB
// each) in one block, and the row sets or the row maker's room, all from
// the caller's allocator.
maze_status write_world(const maze_options *options, const world_outputs &to)
{
    maze_status checked = check_options(options, false);
    if (checked != MAZE_OK)
        return checked;
    const maze_allocator &a = allocator_of(*options);
    maze_shape shape = shape_of(*options);
    bool shaped = !shape_is_plain(shape);
    const std::size_t makers = sizeof(maze_run) + (shaped ? sizeof(looped_rows) : 0);
    void *block = a.allocate(a.context, makers + 2 * OUTPUT_BUFFER_SIZE);
    const std::size_t sets_room = write_room(options->columns, shaped);
    void *sets = block != nullptr ? a.allocate(a.context, sets_room) : nullptr;
    if (sets == nullptr) {
        if (block != nullptr)
            a.release(a.context, block);
        return MAZE_ERROR_MEMORY;
    }
    maze_write_hooks *hooks = to.hooks;
    const stop_flag *stop = hooks != nullptr ? hooks->stop : nullptr;
    maze_status status = MAZE_OK;
    {
        // cppcheck-suppress legacyUninitvar ; a run made in the caller's memory
        maze_run *run = ::new (block) maze_run();
        run->world.out.lent = static_cast<char *>(block) + makers;
        run->picture.lent = run->world.out.lent + OUTPUT_BUFFER_SIZE;
        auto *next = static_cast<std::int32_t *>(sets);
        maze_start_sized(*run, static_cast<std::int32_t>(options->columns),
                         static_cast<std::int32_t>(options->rows), next, next + options->columns + 1,
                         to.to_descriptors ? to.world_fd : -1, to.to_descriptors ? to.picture_fd : -1, stop);
        if (!to.to_descriptors) {
            output_to_sink(run->world.out, to.world, to.world_context);
            output_to_sink(run->picture, to.picture, to.picture_context);
        } else if (hooks != nullptr) {
            run->rows_made = hooks->rows_made;
            run->rows_context = hooks->context;
            if (hooks->writer != nullptr)
                hooks->writer->start(run->world.out);
        }
        looped_rows *looped = shaped ? looped_in(static_cast<unsigned char *>(block) + sizeof(maze_run)) : nullptr;
        if (looped != nullptr)
            lay_out(*looped, sets, options->columns);
        bool made = looped != nullptr ? generate_shaped_maze(*run, options->seed, shape, *looped)
                                      : generate_maze(*run, options->seed);
        // The picture's end is shown once the world file is whole.
        bool shown = made && output_flush(run->picture);
        if (to.to_descriptors) {
            output_end_behind(run->world.out);
            if (stop != nullptr && stop->load() != 0)
                status = MAZE_ERROR_STOPPED;
            else if (!made)
                status = MAZE_ERROR_WRITE;
            if (hooks != nullptr) {
                hooks->world_error = made ? 0 : run->world.out.error;
                hooks->picture_error = made && !shown ? run->picture.error : 0;
                hooks->picture_written = run->picture.sent;
            }
        } else if (!made || !shown) {
            status = MAZE_ERROR_SINK;
        }
        run->~maze_run();
    }
    a.release(a.context, sets);
    a.release(a.context, block);
    return status;
}

}  // namespace

extern "C" {

const char *maze_status_message(maze_status status)
{
    switch (status) {
    case MAZE_OK:
        return "done";
    case MAZE_ERROR_ARGUMENT:
        return "a null pointer, or a value the call does not take";
    case MAZE_ERROR_SIZE:
        return "a maze of that size cannot be made: 1 to 134217727 columns, and rows whose "
               "world file counts at most 2147483647 triangles";
    case MAZE_ERROR_MEMORY:
        return "out of memory: the allocator gave none";
    case MAZE_ERROR_SINK:
        return "a sink refused the bytes it was given";
    case MAZE_ERROR_FINISHED:
        return "the maze has no more rows: its last row was made";
    case MAZE_ERROR_READ:
        return "the file could not be read";
    case MAZE_ERROR_INVALID:
        return "the world file breaks a rule";
    case MAZE_ERROR_NOT_A_MAZE:
        return "the world file's walls enclose no maze on the unit grid to walk";
    case MAZE_ERROR_STOPPED:
        return "stopped: the caller's stop flag was set";
    case MAZE_ERROR_WRITE:
        return "a file descriptor could not be written";
    case MAZE_ERROR_CELL:
        return "no such cell: cells are C,R with C from 1 to the columns and R from 0 to the rows less one";
    }
    return "an unknown status";
}

const char *maze_version(void)
{
    return VERSION;
}

void maze_options_default(maze_options *options)
{
    if (options == nullptr)
        return;
    options->columns = 39;
    options->rows = 40;
    options->seed = 0;
    options->allocator = nullptr;
    options->loops = 0;
    options->bias = 0;
    options->bias_given = 0;
}

maze_status maze_generator_new(const maze_options *options, maze_generator **generator)
{
    if (generator == nullptr)
        return MAZE_ERROR_ARGUMENT;
    *generator = nullptr;
    maze_status checked = check_options(options, true);
    if (checked != MAZE_OK)
        return checked;
    const maze_allocator &a = allocator_of(*options);
    void *block = a.allocate(a.context, sizeof(maze_generator));
    if (block == nullptr)
        return MAZE_ERROR_MEMORY;
    void *room = a.allocate(a.context, room_for(options->columns));
    if (room == nullptr) {
        a.release(a.context, block);
        return MAZE_ERROR_MEMORY;
    }
    auto *g = static_cast<maze_generator *>(block);
    *g = maze_generator{};
    g->allocator = a;
    g->room = room;
    lay_out(g->looped, room, options->columns);
    maze_shape shape = shape_of(*options);
    g->with_loops = shape.loops > 0;
    if (g->with_loops)
        loops_start(g->looped, options->columns, options->rows, options->seed, shape);
    else
        rows_start(g->looped.rows, options->columns, options->rows, options->seed, shape.bias);
    *generator = g;
    return MAZE_OK;
}

maze_status maze_generator_next_row(maze_generator *generator, maze_row *row)
{
    return next_row(generator, row, false);
}

maze_status maze_generator_close(maze_generator *generator, maze_row *row)
{
    return next_row(generator, row, true);
}

void maze_generator_free(maze_generator *generator)
{
    if (generator == nullptr)
        return;
    maze_allocator a = generator->allocator;
    a.release(a.context, generator->room);
    a.release(a.context, generator);
}

maze_status maze_make(const maze_options *options, maze_cell *cells, size_t cell_count, int8_t *far,
                      size_t far_count, int8_t *top, size_t top_count)
{
    maze_status checked = check_options(options, false);
    if (checked != MAZE_OK)
        return checked;
    std::uint64_t columns = options->columns, rows = options->rows;
    if (cells == nullptr || far == nullptr || top == nullptr)
        return MAZE_ERROR_ARGUMENT;
    if (cell_count / columns < rows || far_count < rows || top_count < columns)
        return MAZE_ERROR_SIZE;
    maze_generator *g = nullptr;
    maze_status made = maze_generator_new(options, &g);
    if (made != MAZE_OK)
        return made;
    maze_row row{};
    for (std::uint64_t r = 0; r < rows && made == MAZE_OK; ++r) {
        made = next_row(g, &row, false);
        if (made == MAZE_OK && row.cells != nullptr) {
            std::memcpy(cells + r * columns, row.cells, columns * sizeof(maze_cell));
            far[r] = row.far;
        }
    }
    std::memcpy(top, g->looped.rows.top, columns);
    maze_generator_free(g);
    return made;
}

maze_status maze_write(const maze_options *options, maze_sink world, void *world_context,
                       maze_sink picture, void *picture_context)
{
    world_outputs to{world, world_context, picture, picture_context, false, -1, -1, nullptr};
    return write_world(options, to);
}

maze_status maze_write_fd(const maze_options *options, int world_fd, int picture_fd, maze_write_hooks *hooks)
{
    if (world_fd < 0 || picture_fd < -1)
        return MAZE_ERROR_ARGUMENT;
    if (hooks != nullptr)
        hooks->world_error = hooks->picture_error = 0, hooks->picture_written = 0;
    world_outputs to{nullptr, nullptr, nullptr, nullptr, true, world_fd, picture_fd, hooks};
    return write_world(options, to);
}

}  // extern "C"
