// The maze library's C interface (include/maze/maze.h) over the
// program's own parts: the row-by-row maker (maze/rows), the generator
// that writes the world file and the picture (maze/generator), and the
// reader and checker of world files (world/read). Nothing here throws
// past the interface, exits, or keeps state outside its handles.

#include "maze/maze.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "io/output_buffer.h"
#include "maze/generator.h"
#include "maze/loops.h"
#include "maze/rows.h"
#include "library/check_bytes.h"
#include "world/read/check.h"

namespace {

// Makes mazes row by row, into the caller's arrays or as a world file and picture, and checks
// world files. Each making call puts its options through check_options first, since later steps
// size their memory by the column count and maze_make divides by it. Generators and maze_write
// take two blocks from the chosen allocator and lay arrays out in them by hand. The row calls and
// maze_make share next_row. Checks meet in check_with, which turns a reader's outcome into a
// status and a report.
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
    // A pair with just one function set is refused rather than quietly replaced by SYSTEM in
    // allocator_of. Both null pass and do mean SYSTEM.
    if (options->allocator != nullptr &&
        (options->allocator->allocate == nullptr) != (options->allocator->release == nullptr))
        return MAZE_ERROR_ARGUMENT;
    // A share outside 0 to 1, or not a number, is no shape.
    if (!(options->loops >= 0 && options->loops <= 1) ||
        (options->bias_given != 0 && !(options->bias >= 0 && options->bias <= 1)))
        return MAZE_ERROR_ARGUMENT;
    if (options->columns < 1 || options->columns > MAZE_MOST_COLUMNS)
        return MAZE_ERROR_SIZE;
    // Rows of 0 ask for a maze that goes on until maze_generator_close. Calls that need a known
    // size pass `rows_unbounded` as false and refuse it.
    if (options->rows == 0)
        return rows_unbounded ? MAZE_OK : MAZE_ERROR_SIZE;
    if (!rows_unbounded && maze_triangles(options->columns, options->rows) > MOST_TRIANGLES)
        return MAZE_ERROR_SIZE;
    return MAZE_OK;
}

// bias_given tells a bias of 0 that was asked for from one left unset: without it the stored bias
// is ignored and OWN_BIAS stands.
maze_shape shape_of(const maze_options &options)
{
    return {options.loops, options.bias_given != 0 ? options.bias : OWN_BIAS};
}

}  // namespace

struct maze_generator {
    // A copy, so that maze_generator_free can release both blocks after the caller's options are
    // gone.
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
    // For 39 columns: 40 entries each for next and prev, 320 bytes together, then 78 row_cells,
    // then 78 bytes for top and bottom.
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

// Cuts `room` into the arrays room_for counts, in the same order, so a change to one needs the
// same change in the other. With 39 columns prev starts at byte 160 and the cells at byte 320. The
// one-byte borders come last, where they upset no alignment.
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

// Points `row` at the generator's own arrays and copies no cells. The room holds two rows at most,
// so later rows overwrite them: a caller who wants to keep a row copies it first, as maze_make
// does.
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
    // z runs down as the index goes up: with 40 rows, index 0 gives 39 and index 39 gives 0.
    // Without a row count it starts at -1 and goes on downwards, so no total is needed.
    row.z = (m.rows != 0 ? m.rows : 0) - 1 - static_cast<std::int64_t>(row.index);
    if (row.index == 0)
        row.top = m.top;
}

// The one step behind maze_generator_next_row, maze_generator_close and maze_make. `close` asks
// that the row made now be the last. After the last row, further calls give MAZE_ERROR_FINISHED
// and leave `row` as it was.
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

// Takes two blocks, the handle and its arrays, and starts the row maker. *generator is null from
// early on and set at the end, so a later failure leaves null there and nothing to free.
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
    // Copied out first, because the allocator lives in the block that the second release gives
    // back. The room goes before the handle, which holds the pointer to it.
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
    // Dividing keeps columns * rows from overflowing, and check_options has already ruled out 0
    // columns. A maze of 39 by 40 needs 1560 cells: 1559 / 39 is 39, less than 40, and is refused.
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
    // The top border is taken from the row maker's own array after the loop, not from the first
    // row's `top`, and before the free that gives that memory back.
    std::memcpy(top, g->looped.rows.top, columns);
    maze_generator_free(g);
    return made;
}

maze_status maze_write(const maze_options *options, maze_sink world, void *world_context,
                       maze_sink picture, void *picture_context)
{
    maze_status checked = check_options(options, false);
    if (checked != MAZE_OK)
        return checked;
    const maze_allocator &a = allocator_of(*options);
    // The run, a shaped maze's row maker, and the rooms of the run's two
    // buffers (64 KiB each), in one block; and the row sets, or the row
    // maker's room. All of it from the caller's allocator.
    maze_shape shape = shape_of(*options);
    bool shaped = !shape_is_plain(shape);
    const std::size_t makers = sizeof(maze_run) + (shaped ? sizeof(looped_rows) : 0);
    void *block = a.allocate(a.context, makers + 2 * OUTPUT_BUFFER_SIZE);
    const std::size_t sets_room = write_room(options->columns, shaped);
    // Not tried when the first block failed, so a null `sets` covers both failures and one test
    // below is enough.
    void *sets = block != nullptr ? a.allocate(a.context, sets_room) : nullptr;
    if (sets == nullptr) {
        if (block != nullptr)
            a.release(a.context, block);
        return MAZE_ERROR_MEMORY;
    }
    maze_status status = MAZE_OK;
    {
        // cppcheck-suppress legacyUninitvar ; a run made in the caller's memory
        maze_run *run = ::new (block) maze_run();
        // The block holds the run, then a shaped maze's looped_rows, then the two buffers.
        // `makers` skips to the world file's buffer, and one OUTPUT_BUFFER_SIZE more to the
        // picture's.
        run->world.out.lent = static_cast<char *>(block) + makers;
        run->picture.lent = run->world.out.lent + OUTPUT_BUFFER_SIZE;
        auto *next = static_cast<std::int32_t *>(sets);
        // The two sets get the same places that lay_out gives next and prev below; the run and a
        // shaped maze's row maker share them only while both agree.
        maze_start_sized(*run, static_cast<std::int32_t>(options->columns),
                         static_cast<std::int32_t>(options->rows), next, next + options->columns + 1, -1, -1);
        output_to_sink(run->world.out, world, world_context);
        output_to_sink(run->picture, picture, picture_context);
        if (run->world.out.error == ENOMEM || run->picture.error == ENOMEM)
            status = MAZE_ERROR_MEMORY;
        looped_rows *looped = shaped ? looped_in(static_cast<unsigned char *>(block) + sizeof(maze_run)) : nullptr;
        if (looped != nullptr)
            lay_out(*looped, sets, options->columns);
        if (status == MAZE_OK) {
            bool made = looped != nullptr ? generate_shaped_maze(*run, options->seed, shape, *looped)
                               : generate_maze(*run, options->seed);
            // The picture's last buffered bytes go out here, so a sink can still refuse at this
            // point. Where neither output holds ENOMEM, the failure is put down to a sink.
            if (!made || !output_flush(run->picture))
                status = run->world.out.error == ENOMEM || run->picture.error == ENOMEM
                             ? MAZE_ERROR_MEMORY
                             : MAZE_ERROR_SINK;
        }
        // The run was made in place, so its destructor is called by hand, and before the block
        // under it is released.
        run->~maze_run();
    }
    a.release(a.context, sets);
    a.release(a.context, block);
    return status;
}

}  // extern "C"

namespace {

// What check found, into the caller's report.
void fill_report(const world_reader &reader, const world_summary &summary, maze_report &report)
{
    report = maze_report{};
    report.valid = reader.errors == 0 ? 1 : 0;
    report.errors = reader.errors;
    if (reader.errors != 0) {
        report.error_line = reader.first_error_line;
        // Counted from 1, which leaves 0 to mean that no rule was broken: the rule with value 0 is
        // reported as 1.
        report.error_rule = static_cast<int>(reader.first_error_rule) + 1;
        static_assert(sizeof report.error == sizeof reader.first_error, "the message is kept whole");
        std::memcpy(report.error, reader.first_error, sizeof report.error);
        report.error[sizeof report.error - 1] = '\0';
    }
    report.triangles = reader.triangles;
    report.walls = summary.walls;
    report.walls_along_x = summary.along_x;
    report.on_grid = summary.on_grid ? 1 : 0;
    report.perfect = summary.maze_checked && summary.perfect ? 1 : 0;
    // Columns, rows and loops are given for a checked, connected maze; for other worlds they are
    // reported as 0.
    bool connected = summary.maze_checked && summary.connected;
    report.columns = connected ? summary.columns : 0;
    report.rows = connected ? summary.rows : 0;
    report.loops = connected ? summary.loops : 0;
}

// A reader with its buffer (large: not on the stack), or null.
std::unique_ptr<world_reader> new_reader()
{
    try {
        return std::make_unique<world_reader>();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Checks what `reader` reads, `size` bytes (-1: to its end, unknown),
// into `summary` and `report`.
maze_status check_with(world_reader &reader, std::int64_t size, world_summary &summary, maze_report &report)
{
    try {
        bool read = check_world(reader, summary, size);
        // Ended whether or not the check succeeded. The read_error test and fill_report still use
        // the reader afterwards, so reader_end must leave its error fields and counts as they are.
        reader_end(reader);
        if (!read)
            return reader.read_error != 0 ? MAZE_ERROR_READ : MAZE_ERROR_MEMORY;
        fill_report(reader, summary, report);
        // MAZE_OK says that the check ran to its end, not that the file is valid: a broken rule
        // shows in report.valid.
        return MAZE_OK;
    } catch (const std::bad_alloc &) {
        reader_end(reader);
        return MAZE_ERROR_MEMORY;
    }
}

}  // namespace

maze_status library_check(const char *bytes, std::size_t length, world_summary &summary, maze_report &report)
{
    std::unique_ptr<world_reader> reader = new_reader();
    if (!reader)
        return MAZE_ERROR_MEMORY;
    reader_start_bytes(*reader, bytes, length);
    return check_with(*reader, static_cast<std::int64_t>(length), summary, report);
}

maze_status library_check_fd(int fd, world_summary &summary, maze_report &report)
{
    std::unique_ptr<world_reader> reader = new_reader();
    if (!reader)
        return MAZE_ERROR_MEMORY;
    reader_start(*reader, fd);
    return check_with(*reader, -1, summary, report);
}

extern "C" {

maze_status maze_check_bytes(const void *bytes, size_t length, maze_report *report)
{
    // Null with a length of 0 passes as an empty file and is left to the checker to judge.
    if ((bytes == nullptr && length != 0) || report == nullptr)
        return MAZE_ERROR_ARGUMENT;
    try {
        auto summary = std::make_unique<world_summary>();
        return library_check(static_cast<const char *>(bytes), length, *summary, *report);
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
}

maze_status maze_check_fd(int fd, maze_report *report)
{
    if (fd < 0 || report == nullptr)
        return MAZE_ERROR_ARGUMENT;
    try {
        auto summary = std::make_unique<world_summary>();
        return library_check_fd(fd, *summary, *report);
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
}

}  // extern "C"
