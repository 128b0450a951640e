// The whole run of maze: a world file made anew from a seed, through the
// safe replacement, and the picture on standard error, with the
// program's signals, messages and exit status. maze runs it with the
// clock's second; maze-world replay with a second it is given, and
// maze-world make with a size, a seed and a file of the user's.
//
// Once it has started, the run allocates no memory: the maze's rows and
// both output buffers are fixed in size, and messages are made in place.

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

#include "maze/make_world.h"

#include "io/output_file.h"
#include "io/stop_signals.h"
#include "maze/generator.h"

namespace {

const char *program_name = "maze";
const char WORLD_FOLDER[] = "Data";
const char WORLD_PATH[] = "Data/Custom.txt";
constexpr int STDOUT_FD = 1, STDERR_FD = 2;

maze_run run;
output_file world;
// The buffers' room, the program's own: maze's run allocates nothing.
char world_room[OUTPUT_BUFFER_SIZE];
char picture_room[OUTPUT_BUFFER_SIZE];

int run_world(const world_request &q, bool built, std::int32_t *next, std::int32_t *prev,
              looped_rows *looped);

// Prints "maze: <message>" on a line of its own. Nothing is printed when
// standard error is not there to take it.
void report(bool stderr_usable, bool picture_done, const char *format, ...)
{
    if (!stderr_usable || (stop_signal != 0 && stderr_would_block()))
        return;
    char line[2 * REPLACEMENT_PATH_ROOM];
    // A picture cut short by the failure does not end its line.
    int length = std::snprintf(line, sizeof line, "%s%s: ",
                               run.picture.sent != 0 && !picture_done ? "\n" : "", program_name);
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
    if (q.path != nullptr)
        return output_open(world, run.world.out, q.path, &stop_signal);
    // Field by field: a new output_file would be 12 KB of names to zero
    // and copy, which costs maze's short run more than it needs.
    world.path = WORLD_PATH;
    world.is_stdout = false;
    world.file.target = nullptr;
    world.file.followed[0] = world.file.temporary[0] = world.file.aside[0] = '\0';
    world.file.fd = -1;
    world.file.had_old = false;
    int error = replacement_open(world.file, WORLD_PATH);
    world.replacing = error == 0;
    return error;
}

}  // namespace

int make_world(const world_request &request)
{
    program_name = request.program;
    catch_stop_signals();

    // A size other than the built one has row sets of its own, made now.
    // (With malloc: nothing in maze's run may throw, so that the program
    // loads none of the C++ library's exception machinery.)
    // A shaped maze is made by the row maker, whose sets are the run's
    // (the run's own generator, which would use them, does not run), with
    // two rows of cells and the borders above and below besides.
    bool shaped = request.shape != nullptr && !shape_is_plain(*request.shape);
    bool built = request.columns == MAZE_COLUMNS && request.rows == MAZE_ROWS && !shaped;
    std::int32_t *sets = nullptr;
    looped_rows looped{};
    if (!built) {
        std::size_t columns = static_cast<std::size_t>(request.columns);
        std::size_t sets_room = (columns + 1) * 2 * sizeof(std::int32_t);
        std::size_t room = shaped ? sets_room + 2 * columns * sizeof(row_cell) + 2 * columns : sets_room;
        sets = static_cast<std::int32_t *>(std::malloc(room));
        if (sets == nullptr) {
            report(true, false, "cannot make a row of %d columns: %s", static_cast<int>(request.columns),
                   std::strerror(ENOMEM));
            return 1;
        }
    }
    std::int32_t *next = sets, *prev = built ? nullptr : sets + request.columns + 1;
    if (shaped) {
        maze_rows &m = looped.rows;
        m.next = next;
        m.prev = prev;
        m.cells = reinterpret_cast<row_cell *>(m.prev + request.columns + 1);
        looped.spare = m.cells + request.columns;
        m.top = reinterpret_cast<std::int8_t *>(looped.spare + request.columns);
        m.bottom = m.top + request.columns;
    }
    int status = run_world(request, built, next, prev, shaped ? &looped : nullptr);
    std::free(sets);
    return status;
}

namespace {

int run_world(const world_request &q, bool built, std::int32_t *next, std::int32_t *prev,
              looped_rows *looped)
{
    const char *path = q.path != nullptr ? q.path : WORLD_PATH;
    const char *shown = std::strcmp(path, "-") == 0 ? "standard output" : path;
    run.world.out.lent = world_room;
    run.picture.lent = picture_room;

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
    if (built)
        maze_start(run, world_fd, picture_fd, &stop_signal);
    else
        maze_start_sized(run, q.columns, q.rows, next, prev, world_fd, picture_fd, &stop_signal);
    // A large file, or a pipe, may be written behind the maker, on a
    // thread of its own.
    world.out = &run.world.out;
    if (q.write_behind != nullptr)
        q.write_behind(run.world.out);
    // The rows made, on a terminal, when it does not show the picture.
    if (q.shown != nullptr && !q.picture) {
        char what[REPLACEMENT_PATH_ROOM + 16];
        (void)std::snprintf(what, sizeof what, "making %s", shown);
        progress_phase(*q.shown, what, "rows", q.rows);
        run.shown = q.shown;
    }

    // The picture is shown before the world file is moved into place, so
    // that a stop while standard error is blocked still keeps the old file.
    // A picture that cannot be shown does not hold the world file back.
    bool shown_picture = !q.picture;
    int error;
    std::int64_t kept_second = q.second;
    bool made = looped != nullptr ? generate_shaped_maze(run, q.seed, *q.shape, *looped)
                                  : generate_maze(run, q.seed);
    if (made) {
        if (q.picture)
            shown_picture = output_flush(run.picture);
        error = q.stamp && world.replacing ? replacement_set_time(world.file, q.second, kept_second) : 0;
        if (error == 0)
            error = output_finish(world, run.world.out);
        if (error == 0)
            error = output_place(world, &stop_signal);
    } else {
        error = run.world.out.error;
    }
    if (q.shown != nullptr)
        progress_clear(*q.shown);
    if (made && error == 0) {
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
    world_request q{};
    q.program = program;
    q.path = nullptr;
    q.columns = MAZE_COLUMNS;
    q.rows = MAZE_ROWS;
    q.seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(second));
    q.shape = nullptr;
    q.shape_options = nullptr;
    q.stamp = stamp;
    q.second = second;
    q.picture = true;
    q.say_seed = false;
    q.shown = nullptr;
    return make_world(q);
}
