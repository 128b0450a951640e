// The maze library's checking (include/maze/maze.h): a world file's
// bytes, or a descriptor's, read and checked as `maze-world check` checks
// them (world/read), for the calls that say what a file holds and those
// that keep it (world_api.cpp).

#include "maze/maze.h"

#include <cstring>
#include <memory>
#include <new>

#include "library/check_bytes.h"
#include "world/read/check.h"

namespace {

// What check found, into the caller's report.
void fill_report(const world_reader &reader, const world_summary &summary, maze_report &report)
{
    // Clearing everything first lets the blocks below skip what does not apply: for a valid file
    // the error fields stay zero, and for a file with errors the marked wall's do.
    report = maze_report{};
    report.valid = reader.errors == 0 ? 1 : 0;
    report.errors = reader.errors;
    if (reader.errors != 0) {
        report.error_line = reader.first_error_line;
        // The rule's number goes out one higher, which keeps 0 for "no rule broken": a first rule
        // of 0 is reported as 1, a rule of 4 as 5.
        report.error_rule = static_cast<int>(reader.first_error_rule) + 1;
        static_assert(sizeof report.error == sizeof reader.first_error, "the message is kept whole");
        std::memcpy(report.error, reader.first_error, sizeof report.error);
        // The copy takes the reader's whole array, so the last byte is set here to end the text
        // whatever the array held.
        report.error[sizeof report.error - 1] = '\0';
    }
    report.triangles = reader.triangles;
    report.walls = summary.walls;
    report.walls_along_x = summary.along_x;
    report.on_grid = summary.on_grid ? 1 : 0;
    report.perfect = summary.maze_checked && summary.perfect ? 1 : 0;
    // Size and loops are told only for a maze that was checked and found connected; otherwise all
    // three are 0, even if the summary holds other numbers.
    bool connected = summary.maze_checked && summary.connected;
    report.columns = connected ? summary.columns : 0;
    report.rows = connected ? summary.rows : 0;
    report.loops = connected ? summary.loops : 0;
    static_assert(sizeof report.textures == sizeof summary.textures, "a count for each texture number");
    std::memcpy(report.textures, summary.textures, sizeof report.textures);
    if (reader.errors == 0 && summary.marked_found) {
        const world_record &marked = summary.marked;
        report.marked_line = marked.line;
        report.marked_along_x = marked.orientation == ALONG_X ? 1 : 0;
        report.marked_texture = marked.texture;
        report.marked_from_x = marked.corners[0].x;
        report.marked_from_z = marked.corners[0].z;
        report.marked_to_x = marked.corners[2].x;
        report.marked_to_z = marked.corners[2].z;
    }
    // These counts need the maze checked but not connected, unlike the size above. A 0 can
    // therefore mean none found or never looked for.
    if (summary.maze_checked) {
        report.written_twice = summary.written_twice;
        report.bottom_twice = summary.bottom_twice;
        report.beyond_borders = summary.outside;
        report.above_top = summary.above_top;
    }
}

// A reader with its buffer (large: not on the stack), or null.
std::unique_ptr<world_reader> new_reader()
{
    try {
        // Only a failed allocation becomes null, which both callers answer with MAZE_ERROR_MEMORY.
        return std::make_unique<world_reader>();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Checks what `reader` reads, `size` bytes (-1: to its end, unknown),
// into `summary` and `report`; with `perfect_only`, a loop breaks a rule;
// with `keep_off_grid`, the walls off the grid are kept.
maze_status check_with(world_reader &reader, std::int64_t size, bool perfect_only, bool keep_off_grid,
                       world_summary &summary, maze_report &report)
{
    try {
        bool read = check_world(reader, summary, size, keep_off_grid, perfect_only);
        // The reader's error counts, message and `read_error` are still used after this call, here
        // and in library_check_fd, so reader_end must leave them as they are.
        reader_end(reader);
        // A check that did not finish without a read error is put down to memory. The caller's
        // report is not written in either case.
        if (!read)
            return reader.read_error != 0 ? MAZE_ERROR_READ : MAZE_ERROR_MEMORY;
        fill_report(reader, summary, report);
        return MAZE_OK;
    } catch (const std::bad_alloc &) {
        reader_end(reader);
        return MAZE_ERROR_MEMORY;
    }
}

}  // namespace

maze_status library_check(const char *bytes, std::size_t length, world_summary &summary, maze_report &report,
                          bool perfect_only, bool keep_off_grid)
{
    std::unique_ptr<world_reader> reader = new_reader();
    if (!reader)
        return MAZE_ERROR_MEMORY;
    reader_start_bytes(*reader, bytes, length);
    return check_with(*reader, static_cast<std::int64_t>(length), perfect_only, keep_off_grid, summary, report);
}

maze_status library_check_fd(int fd, maze_read_hooks *hooks, world_summary &summary, maze_report &report,
                             bool perfect_only, bool keep_off_grid)
{
    std::unique_ptr<world_reader> reader = new_reader();
    if (!reader)
        return MAZE_ERROR_MEMORY;
    const stop_flag *stop = hooks != nullptr ? hooks->stop : nullptr;
    reader_start(*reader, fd, stop);
    // The size given in the hooks counts only with `size_known` set, so a known size of 0 stays
    // apart from an unknown one, which is -1.
    std::int64_t size = -1;
    if (hooks != nullptr) {
        reader->bytes_read_told = hooks->bytes_read;
        reader->told_context = hooks->context;
        if (hooks->size_known != 0)
            size = hooks->size;
        // Cleared before reading, since it is set again only on MAZE_ERROR_READ: hooks used for a
        // second call do not carry over the first one's error.
        hooks->read_error = 0;
    }
    maze_status status = check_with(*reader, size, perfect_only, keep_off_grid, summary, report);
    // The stop outranks whatever the check returned. Even a finished check, its report already
    // filled, comes back as stopped, and a read error met meanwhile is not passed on.
    if (stop != nullptr && stop->load() != 0)
        return MAZE_ERROR_STOPPED;
    if (hooks != nullptr && status == MAZE_ERROR_READ)
        hooks->read_error = reader->read_error;
    return status;
}

extern "C" {

maze_status maze_check_bytes(const void *bytes, size_t length, maze_report *report)
{
    return maze_check_bytes_with(bytes, length, 0, report);
}

maze_status maze_check_bytes_with(const void *bytes, size_t length, int flags, maze_report *report)
{
    // Null bytes are accepted with a length of 0, so an empty file is checked like any other.
    // Unknown flag bits are refused; a new flag must be added to this mask and to the one in
    // maze_check_fd_with.
    if ((bytes == nullptr && length != 0) || report == nullptr || (flags & ~MAZE_CHECK_PERFECT) != 0)
        return MAZE_ERROR_ARGUMENT;
    try {
        // The summary lives only for this call, and its allocation can throw, so it sits inside
        // the try: no bad_alloc may reach a C caller.
        auto summary = std::make_unique<world_summary>();
        return library_check(static_cast<const char *>(bytes), length, *summary, *report,
                             (flags & MAZE_CHECK_PERFECT) != 0);
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
}

maze_status maze_check_fd(int fd, maze_report *report)
{
    // Without hooks the size is unknown, nothing can stop the reading, and a failed read gives its
    // status but not the system's error.
    return maze_check_fd_with(fd, 0, nullptr, report);
}

maze_status maze_check_fd_with(int fd, int flags, maze_read_hooks *hooks, maze_report *report)
{
    if (fd < 0 || report == nullptr || (flags & ~MAZE_CHECK_PERFECT) != 0)
        return MAZE_ERROR_ARGUMENT;
    try {
        auto summary = std::make_unique<world_summary>();
        return library_check_fd(fd, hooks, *summary, *report, (flags & MAZE_CHECK_PERFECT) != 0);
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
}

}  // extern "C"
