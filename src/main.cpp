// maze: makes a new random perfect maze of MAZE_COLUMNS by MAZE_ROWS cells,
// writes it as textured 3-D triangles to Data/Custom.txt for a 3-D program
// to load, and draws the same maze in text on standard error.
//
// The clock's second seeds the maze. The world file is written to a
// temporary file and moved into place only when it is complete, so a
// failed or interrupted run leaves the previous Data/Custom.txt as it was.
// Exit status: 0 done, 1 an error (reported on standard error unless it is
// standard error that failed), 128 + n when stopped by signal n.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

#include "file_replacement.h"
#include "maze.h"

#ifdef _WIN32
// Windows' C library spells the POSIX name with an underscore.
#define fileno _fileno
#endif

namespace {

const char PROGRAM[] = "maze";
const char WORLD_PATH[] = "Data/Custom.txt";

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop_signal(int number)
{
    stop_signal = number;
}

maze_run run;
char error_buffer[OUTPUT_BUFFER_SIZE];

// Prints "maze: <message>" on a line of its own. Nothing is printed when
// standard error is not there to take it.
void report(bool stderr_usable, const std::string &message)
{
    if (!stderr_usable)
        return;
    // A picture cut short by the failure does not end its line.
    const char *newline = run.picture.sent != 0 ? "\n" : "";
    // If even this cannot be written, the exit status still tells.
    (void)std::fprintf(stderr, "%s%s: %s\n", newline, PROGRAM, message.c_str());
    (void)std::fflush(stderr);
}

std::string write_failure(const std::string &reason)
{
    return std::string("cannot write ") + WORLD_PATH + ": " + reason +
           " (the previous file is unchanged)";
}

}  // namespace

int main()
{
    // Interrupted, the run stops between rows and removes its temporary
    // file. (Should a handler not install, the default action still
    // leaves the previous world file untouched.)
    (void)std::signal(SIGINT, on_stop_signal);
    (void)std::signal(SIGTERM, on_stop_signal);
#ifdef SIGPIPE
    // A closed pipe on standard error must not kill the run before the
    // world file is in place; the failed write is reported by the status.
    (void)std::signal(SIGPIPE, SIG_IGN);
#endif
    // The picture goes out in large writes; without this buffer it would
    // go out unbuffered, which is slower but no less correct.
    (void)std::setvbuf(stderr, error_buffer, _IOFBF, sizeof error_buffer);

    file_replacement world;
    if (std::error_code ec = replacement_open(world, WORLD_PATH)) {
        std::string message = std::string("cannot create ") + WORLD_PATH + ": " + ec.message();
        if (ec == std::errc::no_such_file_or_directory)
            message += " (create the folder Data in the working directory first)";
        report(true, message);
        return 1;
    }

    // With standard error closed, the world file takes its descriptor, and
    // anything written to standard error would land inside it.
    bool stderr_usable = fileno(world.stream) != fileno(stderr);

    maze_start(run, world.stream, stderr_usable ? stderr : nullptr, &stop_signal);
    std::time_t now = std::time(nullptr);
    auto seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(now));

    bool done = generate_maze(run, seed);
    if (stop_signal != 0) {
        replacement_abandon(world);
        report(stderr_usable, std::string("interrupted; ") + WORLD_PATH + " is unchanged");
        return 128 + stop_signal;
    }
    if (!done) {
        replacement_abandon(world);
        report(stderr_usable, write_failure(std::strerror(run.world.out.error)));
        return 1;
    }
    if (std::error_code ec = replacement_commit(world)) {
        report(stderr_usable, write_failure(ec.message()));
        return 1;
    }

    bool shown = output_flush(run.picture) && std::fflush(stderr) == 0 && std::ferror(stderr) == 0;
    return shown ? 0 : 1;
}
