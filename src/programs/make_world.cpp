// The whole run of maze: a world file made anew from a seed, through the
// safe replacement, and the picture on standard error, with the
// program's signals, messages and exit status. The library makes the
// maze and writes both (maze_write_fd); this file owns the files, the
// signals and what is said. maze runs it with the clock's second;
// maze-world replay with a second it is given, and maze-world make with
// a size, a seed and a file of the user's.
//
// maze's run allocates no memory: the library takes its run and buffers
// from a room of the program's own, and messages are made in place.

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "programs/make_world.h"

#include "io/output_buffer.h"
#include "io/output_file.h"
#include "io/stop_signals.h"
#include "maze/constants.h"

namespace {

const char *program_name = "maze";
const char WORLD_FOLDER[] = "Data";
const char WORLD_PATH[] = "Data/Custom.txt";
constexpr int STDOUT_FD = 1, STDERR_FD = 2;

output_file world;
// The world file's buffer on the program's side, which the library's
// writing leaves empty: what output_finish flushes, syncs and closes.
output_buffer world_out;
char world_room[OUTPUT_BUFFER_SIZE];
// Whether the run's picture was begun (some of it written): a message
// after a picture cut short starts a line of its own.
bool picture_begun = false;

// The library's memory, from a room of the program's own while it lasts
// (the run and its two 64 KiB buffers, and the row sets of maze's size),
// then from malloc (a large maze's sets); never handed back while the
// program runs, which makes one maze.
alignas(16) unsigned char library_room[2 * OUTPUT_BUFFER_SIZE + std::size_t{64} * 1024];
std::size_t library_used = 0;

void *room_allocate(void *, std::size_t size)
{
    std::size_t at = (library_used + 15) & ~std::size_t{15};
    if (at <= sizeof library_room && size <= sizeof library_room - at) {
        library_used = at + size;
        return library_room + at;
    }
    return std::malloc(size);
}

void room_release(void *, void *block)
{
    auto *b = static_cast<unsigned char *>(block);
    if (b < library_room || b >= library_room + sizeof library_room)
        std::free(block);
}

const maze_allocator LIBRARY_ALLOCATOR = {room_allocate, room_release, nullptr};

// The rows made, shown on a terminal.
void show_rows(void *bar, std::uint64_t rows)
{
    progress_tick(*static_cast<progress *>(bar), static_cast<std::int64_t>(rows));
}

int run_world(const world_request &q);

// Prints "maze: <message>" on a line of its own. Nothing is printed when
// standard error is not there to take it.
void report(bool stderr_usable, bool picture_done, const char *format, ...)
{
    if (!stderr_usable || (stop_signal != 0 && stderr_would_block()))
        return;
    char line[2 * REPLACEMENT_PATH_ROOM];
    // A picture cut short by the failure does not end its line.
    int length = std::snprintf(line, sizeof line, "%s%s: ",
                               picture_begun && !picture_done ? "\n" : "", program_name);
    std::va_list arguments;
    va_start(arguments, format);
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): va_start is called just above
    length += std::vsnprintf(line + length, sizeof line - static_cast<std::size_t>(length) - 1,
                             format, arguments);
    va_end(arguments);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof line - 1)
        length = static_cast<int>(sizeof line) - 2;
    line[length++] = '\n';
    // If even this cannot be written, the exit status still tells.
    std::size_t done = 0;
    (void)write_all(STDERR_FD, line, static_cast<std::size_t>(length), &stop_signal, done);
}

// What the user can do about maze's world file that cannot be created.
const char *create_hint(const world_request &q, int error)
{
    if (q.path != nullptr || error != ENOENT)
        return "";
#ifndef _WIN32
    struct stat st;
    if (lstat(WORLD_FOLDER, &st) == 0 && S_ISLNK(st.st_mode))
        return " (Data is a link to a missing folder)";
    // A working folder deleted while a shell stood in it has no links left.
    if (stat(".", &st) == 0 && st.st_nlink == 0)
        return " (the working directory was deleted: change to a folder that exists)";
#endif
    return " (create the folder Data in the working directory first)";
}

// maze's own file is always replaced, whatever stands at its name (a link
// to a device included); a file of the user's as output_open takes it.
int open_world(const world_request &q)
{
    world_out.lent = world_room;
    if (q.path != nullptr)
        return output_open(world, world_out, q.path, &stop_signal);
    // Field by field: a new output_file would be 12 KB of names to zero
    // and copy, which costs maze's short run more than it needs.
    world.path = WORLD_PATH;
    world.is_stdout = false;
    world.file.target = nullptr;
    world.file.followed[0] = world.file.temporary[0] = world.file.aside[0] = '\0';
    world.file.fd = -1;
    world.file.had_old = false;
    world.out = &world_out;
    int error = replacement_open(world.file, WORLD_PATH);
    world.replacing = error == 0;
    if (error == 0)
        output_start(world_out, world.file.fd, &stop_signal);
    return error;
}

}  // namespace

int make_world(const world_request &request)
{
    program_name = request.program;
    catch_stop_signals();
    return run_world(request);
}

namespace {

int run_world(const world_request &q)
{
    const char *path = q.path != nullptr ? q.path : WORLD_PATH;
    const char *shown = std::strcmp(path, "-") == 0 ? "standard output" : path;

    if (int error = open_world(q)) {
        report(true, false, "cannot create %s: %s%s", path, std::strerror(error),
               create_hint(q, error));
        return 1;
    }
    int world_fd = world.is_stdout ? STDOUT_FD : world.file.fd;
    // A failure from here on leaves the old file, if there was one.
    bool kept_old = world.replacing && world.file.had_old;

    // With standard error closed, the world file takes its descriptor, and
    // anything written to standard error would land inside it.
    bool stderr_usable = world_fd != STDERR_FD;
    int picture_fd = stderr_usable && q.picture ? STDERR_FD : -1;

    maze_options options;
    maze_options_default(&options);
    options.columns = static_cast<std::uint32_t>(q.columns);
    options.rows = static_cast<std::uint32_t>(q.rows);
    options.seed = q.seed;
    options.loops = q.loops;
    options.bias = q.bias;
    options.bias_given = q.bias_given;
    options.allocator = &LIBRARY_ALLOCATOR;
    maze_write_hooks hooks{};
    hooks.stop = &stop_signal;
    // A large file, or a pipe, may be written behind the maker, on a
    // thread of its own.
    hooks.writer = q.writer;
    // The rows made, on a terminal, when it does not show the picture.
    if (q.shown != nullptr && !q.picture) {
        char what[REPLACEMENT_PATH_ROOM + 16];
        (void)std::snprintf(what, sizeof what, "making %s", shown);
        progress_phase(*q.shown, what, "rows", q.rows);
        hooks.rows_made = show_rows;
        hooks.context = q.shown;
    }

    // The picture is shown before the world file is moved into place, so
    // that a stop while standard error is blocked still keeps the old file.
    // A picture that cannot be shown does not hold the world file back.
    maze_status made = maze_write_fd(&options, world_fd, picture_fd, &hooks);
    picture_begun = hooks.picture_written != 0;
    bool shown_picture = !q.picture || (made == MAZE_OK && hooks.picture_error == 0);
    int error = 0;
    std::int64_t kept_second = q.second;
    if (made == MAZE_OK) {
        error = q.stamp && world.replacing ? replacement_set_time(world.file, q.second, kept_second) : 0;
        if (error == 0)
            error = output_finish(world, world_out);
        if (error == 0)
            error = output_place(world, &stop_signal);
    } else if (made == MAZE_ERROR_MEMORY) {
        error = ENOMEM;
    } else {
        error = hooks.world_error != 0 ? hooks.world_error : EIO;
    }
    if (q.shown != nullptr)
        progress_clear(*q.shown);
    if (made == MAZE_OK && error == 0) {
        if (q.say_seed)
            report(stderr_usable, true, "%s: a %d by %d maze of seed %u, which --seed %u%s makes again",
                   shown, static_cast<int>(q.columns), static_cast<int>(q.rows), q.seed, q.seed,
                   q.shape_options != nullptr ? q.shape_options : "");
        return shown_picture ? 0 : 1;
    }
    bool replacing = world.replacing;
    output_abandon(world);
    if (stop_signal != 0) {
        report(stderr_usable, shown_picture, "interrupted; %s is %s", shown,
               replacing ? "unchanged" : "incomplete");
        return 128 + stop_signal;
    }
    if (made == MAZE_ERROR_MEMORY) {
        report(stderr_usable, shown_picture, "cannot make a row of %d columns: %s", static_cast<int>(q.columns),
               std::strerror(ENOMEM));
        return 1;
    }
    if (error == EOVERFLOW && kept_second != q.second) {
        // The file would say another second, whose maze is another one.
        report(stderr_usable, shown_picture,
               "the file system cannot date %s %lld, the second of its maze (it keeps %lld): "
               "not written%s",
               shown, static_cast<long long>(q.second), static_cast<long long>(kept_second),
               kept_old ? ", the previous file is unchanged" : "");
        return 2;
    }
    report(stderr_usable, shown_picture, "cannot write %s: %s%s", shown, std::strerror(error),
           kept_old ? " (the previous file is unchanged)" : "");
    return 1;
}

}  // namespace

int make_world(const char *program, std::int64_t second, bool stamp)
{
    // Data/Custom.txt, no shape, no progress, no writer behind: the rest zero.
    world_request q{};
    q.program = program;
    q.columns = MAZE_COLUMNS;
    q.rows = MAZE_ROWS;
    q.seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(second));
    q.stamp = stamp;
    q.second = second;
    q.picture = true;
    return make_world(q);
}
