// maze: makes a new random perfect maze of MAZE_COLUMNS by MAZE_ROWS cells,
// writes it as textured 3-D triangles to Data/Custom.txt for a 3-D program
// to load, and draws the same maze in text on standard error.
//
// The clock's second seeds the maze; arguments are ignored, but for those
// that ask for help or the version (-h, --help, -V, --version, and their
// GNU spellings such as --hel or --help=x), which print on standard output
// and touch nothing, so that asking for help never costs the user their
// level. The world
// file is written to a temporary file, synced to the disk and moved into
// place only when it is complete, so a failed or interrupted run leaves
// the previous Data/Custom.txt as it was. Exit status: 0 done, 1 an error
// (reported on standard error unless it is standard error that failed),
// 128 + n when stopped by signal n.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "io/output_buffer.h"
#include "maze/constants.h"
#include "programs/make_world.h"

#ifndef MAZE_VERSION
#define MAZE_VERSION "0"
#endif
#define MAZE_TEXT(n) #n
#define MAZE_NUMBER(n) MAZE_TEXT(n)

namespace {

const char HELP[] =
    "usage: maze\n"
    "\n"
    "Makes a new random perfect maze and writes it to Data/Custom.txt, in the\n"
    "working folder, for the 3-D program that loads it; draws the same maze in\n"
    "text on standard error. The clock's second chooses the maze. The folder\n"
    "Data must exist; the previous file is replaced only by a complete one.\n"
    "Other arguments are ignored; -h and --help show this, -V and --version\n"
    "the version. maze-world checks, maps and replays the files.\n";
const char VERSION[] = "maze " MAZE_VERSION " (mazes of " MAZE_NUMBER(MAZE_BUILD_COLUMNS) " by " MAZE_NUMBER(
    MAZE_BUILD_ROWS) " cells)\n";

// Prints `text` on standard output; 0, or 1 with a message if it failed.
// Straight to the descriptor, as the run writes: no stdio to load.
int print(const char *text)
{
    std::size_t done = 0;
    int error = write_all(1, text, std::strlen(text), nullptr, done);
    if (error == 0)
        return 0;
    const char *reason = std::strerror(error);
    done = 0;
    (void)write_all(2, "maze: standard output: ", 23, nullptr, done);
    (void)write_all(2, reason, std::strlen(reason), nullptr, done);
    (void)write_all(2, "\n", 1, nullptr, done);
    return 1;
}

// Whether `argument` is "--" and then `word`, or a prefix of it (GNU's
// options take those), with or without "=value" after it.
bool long_option(const char *argument, const char *word)
{
    if (argument[0] != '-' || argument[1] != '-' || argument[2] == '\0')
        return false;
    const char *a = argument + 2;
    while (*a != '\0' && *a != '=' && *a == *word)
        ++a, ++word;
    return *a == '\0' || *a == '=';
}

bool asks_help(const char *a)
{
    return std::strcmp(a, "-h") == 0 || std::strcmp(a, "-?") == 0 || long_option(a, "help");
}

bool asks_version(const char *a)
{
    return std::strcmp(a, "-V") == 0 || std::strcmp(a, "-v") == 0 || long_option(a, "version");
}

}  // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (asks_help(argv[i]))
            return print(HELP);
        if (asks_version(argv[i]))
            return print(VERSION);
    }
    std::time_t now = std::time(nullptr);
    return make_world("maze", static_cast<std::int64_t>(now), false);
}
