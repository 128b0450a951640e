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

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <sys/stat.h>
#endif

#include "maze/make_world.h"

#include "io/file_replacement.h"
#include "maze/generator.h"

namespace {

const char *program_name = "maze";
const char WORLD_FOLDER[] = "Data";
const char WORLD_PATH[] = "Data/Custom.txt";
constexpr int STDERR_FD = 2;

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop_signal(int number)
{
    if (stop_signal == 0)
        stop_signal = number;
}

maze_run run;
file_replacement world;

#ifdef _WIN32

const int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGBREAK};

void catch_stop_signals()
{
    for (int number : STOP_SIGNALS) {
        // A signal ignored when the program started stays ignored.
        if (std::signal(number, on_stop_signal) == SIG_IGN)
            (void)std::signal(number, SIG_IGN);
    }
}

bool stderr_would_block()
{
    return false;
}

#else

// Every signal whose default action ends the process, but for those that
// report a fault of the program itself (SIGSEGV, SIGABRT, ...): each one
// stops the run cleanly. SIGPIPE and SIGXFSZ are ignored instead, so that
// a closed pipe or a file-size limit fails the write that met it.
const int STOP_SIGNALS[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// A signal ignored when the program started (nohup, `trap '' INT`, a
// shell's background job) stays ignored, as the one who ran it wanted.
void catch_signal(int number, const struct sigaction &action)
{
    struct sigaction old;
    if (sigaction(number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;
    (void)sigaction(number, &action, nullptr);
}

void catch_stop_signals()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_stop_signal;
    // No SA_RESTART: a write blocked on a full pipe returns, so that the
    // stop is acted on at once.
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    for (int number : STOP_SIGNALS)
        sigaddset(&action.sa_mask, number);
    for (int number : STOP_SIGNALS)
        catch_signal(number, action);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
        catch_signal(number, action);
    (void)std::signal(SIGPIPE, SIG_IGN);
    (void)std::signal(SIGXFSZ, SIG_IGN);
}

// A run that was told to stop must not wait for a reader of standard
// error that does not read: say nothing then.
bool stderr_would_block()
{
    struct pollfd check = {STDERR_FD, POLLOUT, 0};
    return poll(&check, 1, 0) != 1 || (check.revents & POLLOUT) == 0;
}

#endif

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

int make_world(const char *program, std::uint32_t seed)
{
    program_name = program;
    stop_signal = 0;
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
