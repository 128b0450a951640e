// The whole run of maze: Data/Custom.txt made anew from a seed, through
// the safe replacement, and the picture on standard error, with the
// program's signals, messages and exit status. maze runs it with the
// clock's second; maze-world replay with a second it is given.
//
// Once it has started, the run allocates no memory: the maze's rows and
// both output buffers are fixed in size, and messages are made in place.

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "maze/make_world.h"

#include "io/file_replacement.h"
#include "io/stop_signals.h"
#include "maze/generator.h"

namespace {

const char *program_name = "maze";
const char WORLD_FOLDER[] = "Data";
const char WORLD_PATH[] = "Data/Custom.txt";
constexpr int STDERR_FD = 2;

maze_run run;
file_replacement world;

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

// What the user can do about a world file that cannot be created.
const char *create_hint(int error)
{
    if (error != ENOENT)
        return "";
#ifndef _WIN32
    struct stat st;
    if (lstat(WORLD_FOLDER, &st) == 0 && S_ISLNK(st.st_mode))
        return " (Data is a link to a missing folder)";
#endif
    return " (create the folder Data in the working directory first)";
}

}  // namespace

int make_world(const char *program, std::int64_t second, bool stamp)
{
    auto seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(second));
    program_name = program;
    catch_stop_signals();

    if (int error = replacement_open(world, WORLD_PATH)) {
        report(true, false, "cannot create %s: %s%s", WORLD_PATH, std::strerror(error),
               create_hint(error));
        return 1;
    }

    // With standard error closed, the world file takes its descriptor, and
    // anything written to standard error would land inside it.
    bool stderr_usable = world.fd != STDERR_FD;

    maze_start(run, world.fd, stderr_usable ? STDERR_FD : -1, &stop_signal);

    // The picture is shown before the world file is moved into place, so
    // that a stop while standard error is blocked still keeps the old file.
    // A picture that cannot be shown does not hold the world file back.
    bool shown = false;
    int error;
    if (generate_maze(run, seed)) {
        shown = output_flush(run.picture);
        error = stamp ? replacement_set_time(world, second) : 0;
        if (error == 0)
            error = replacement_commit(world, &stop_signal);
        if (error == 0)
            return shown ? 0 : 1;
    } else {
        error = run.world.out.error;
    }
    replacement_abandon(world);
    if (stop_signal != 0) {
        report(stderr_usable, shown, "interrupted; %s is unchanged", WORLD_PATH);
        return 128 + stop_signal;
    }
    report(stderr_usable, shown, "cannot write %s: %s (the previous file is unchanged)", WORLD_PATH,
           std::strerror(error));
    return 1;
}
