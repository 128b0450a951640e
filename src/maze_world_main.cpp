// maze-world: the companion of maze. It checks a world file strictly and
// says what it holds, draws its map as SVG, exports it as a 3-D model,
// finds its way out and its figures, writes a page to walk through it,
// and makes again the maze that maze made in a given clock second. Each
// command is a file of its own in src/commands; this is their table.
//
// Exit status: 0 done (a valid file), 1 an invalid file (or, for replay,
// as maze: a failed run), 2 a usage error or a file that cannot be read
// or written, 128 + n when stopped by signal n.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "commands/command.h"
#include "commands/common.h"
#include "maze/constants.h"

#ifndef MAZE_VERSION
#define MAZE_VERSION "0"
#endif

extern const command CHECK_COMMAND, MAP_COMMAND, EXPORT_COMMAND, SOLVE_COMMAND, STATS_COMMAND,
    VIEW_COMMAND, MAKE_COMMAND, REPLAY_COMMAND;

const command *const COMMANDS[] = {
    &CHECK_COMMAND, &MAP_COMMAND,  &EXPORT_COMMAND, &SOLVE_COMMAND,
    &STATS_COMMAND, &VIEW_COMMAND, &MAKE_COMMAND,   &REPLAY_COMMAND,
};
const std::size_t COMMAND_COUNT = std::size(COMMANDS);

const char COMMON_HELP[] =
    "\n"
    "Cells are C,R as on the map: column C, row R. A FILE to read may be -\n"
    "for standard input; -o - writes the map, the page or the world file on\n"
    "standard output (a model's format is its name's, so it needs one).\n"
    "A file given to -o is replaced whole or not at all; a device, FIFO or\n"
    "socket is written into. A world file's second is its modification time,\n"
    "or the second before it (stat -c %Y Data/Custom.txt).\n";

namespace {

int print_help()
{
    print_usage(nullptr, true);
    (void)std::printf("\n");
    for (const command *c : COMMANDS)
        (void)std::printf("%s\n%s", c->usage, c->help);
    (void)std::printf("%s", COMMON_HELP);
    return stdout_done(0);
}

int run(int argc, char **argv)
{
    if (argc < 2)
        return usage_error(nullptr, "a command is missing");
    const char *name = argv[1];
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0)
        return print_help();
    if (std::strcmp(name, "--version") == 0) {
        (void)std::printf("maze-world %s (mazes of %d by %d cells)\n", MAZE_VERSION,
                          static_cast<int>(MAZE_COLUMNS), static_cast<int>(MAZE_ROWS));
        return stdout_done(0);
    }
    for (const command *c : COMMANDS)
        if (std::strcmp(name, c->name) == 0) {
            command_args args;
            if (int status = parse_arguments(*c, argc - 2, argv + 2, args); status >= 0)
                return status == 0 ? stdout_done(0) : status;
            return c->run(*c, args);
        }
    return usage_error(nullptr, "unknown command: ", name);
}

}  // namespace

int main(int argc, char **argv)
{
#ifdef SIGPIPE
    // A closed pipe fails the write that meets it, which every command
    // reports ("standard output: Broken pipe"), rather than ending the
    // program without a word.
    (void)std::signal(SIGPIPE, SIG_IGN);
#endif
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        (void)std::fprintf(stderr, "%s: %s\n", PROGRAM, std::strerror(ENOMEM));
        return 2;
    }
}
