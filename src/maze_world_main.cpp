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
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "commands/command.h"
#include "commands/common.h"

#ifndef MAZE_VERSION
#define MAZE_VERSION "0"
#endif

extern const command CHECK_COMMAND, MAP_COMMAND, EXPORT_COMMAND, SOLVE_COMMAND, STATS_COMMAND,
    VIEW_COMMAND, MAKE_COMMAND, REPLAY_COMMAND, HELP_COMMAND;

const command *const COMMANDS[] = {
    &CHECK_COMMAND, &MAP_COMMAND,  &EXPORT_COMMAND, &SOLVE_COMMAND, &STATS_COMMAND,
    &VIEW_COMMAND,  &MAKE_COMMAND, &REPLAY_COMMAND, &HELP_COMMAND,
};
const std::size_t COMMAND_COUNT = std::size(COMMANDS);

namespace {

int run(int argc, char **argv, run_state &state)
{
    if (argc < 2)
        return usage_error(nullptr, "a command is missing");
    const char *name = argv[1];
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
        print_help(nullptr);
        return stdout_done(state, 0);
    }
    if (std::strcmp(name, "--version") == 0) {
        // The version alone: maze-world makes mazes of any size.
        (void)std::printf("maze-world %s\n", MAZE_VERSION);
        return stdout_done(state, 0);
    }
    const command *c = find_command(name);
    if (c == nullptr) {
        const command *near = nearest_command(name);
        if (near == nullptr)
            return usage_error(nullptr, "unknown command: ", name);
        std::string problem = std::string("unknown command: ") + quoted(name) + "; did you mean " +
                              near->name + "?";
        return usage_error(nullptr, problem.c_str());
    }
    command_args args;
    if (int status = parse_arguments(*c, argc - 2, argv + 2, args); status >= 0)
        return status == 0 ? stdout_done(state, 0) : status;
    return c->run(*c, args, state);
}

// The run's state, on the heap, since the reader's buffers are large, and
// zero as a value-initialized one is: taken zeroed from the system, whose
// fresh pages cost nothing until they are touched (make_unique would write
// zeros over its 800 KB, most of which a run never uses).
struct state_free {
    void operator()(run_state *state) const
    {
        state->~run_state();
        std::free(state);
    }
};
std::unique_ptr<run_state, state_free> new_state()
{
    void *room = std::calloc(1, sizeof(run_state));
    if (room == nullptr)
        throw std::bad_alloc();
    return std::unique_ptr<run_state, state_free>(new (room) run_state);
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
        auto state = new_state();
        progress_start(state->bar, PROGRAM, true);
        return run(argc, argv, *state);
    } catch (const std::bad_alloc &) {
        (void)std::fprintf(stderr, "%s: %s\n", PROGRAM, std::strerror(ENOMEM));
        return 2;
    }
}
