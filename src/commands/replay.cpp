// maze-world replay SECOND: makes again the maze that maze made in that
// clock second.
#include "commands/command.h"
#include "commands/common.h"
#include "programs/make_world.h"
#include "commands/iso_time.h"

namespace {

// Turns the one operand into a second and hands it to make_world, whose result becomes the
// command's exit status. Text that parse_second refuses ends in a usage error that quotes it,
// before make_world is called, so a mistyped time makes no maze.
int run_replay(const command &self, const command_args &args, run_state &)
{
    std::int64_t second = 0;
    if (!parse_second(args.operands[0], second))
        return usage_error(&self, "not a second since 1970 nor a time like 2026-12-20T04:30:00Z: ",
                           args.operands[0]);
    return make_world(PROGRAM, second, true);
}

}  // namespace

extern const command REPLAY_COMMAND = {
    "replay",
    "maze-world replay SECOND",
    "  Makes in the working folder the Data/Custom.txt and the picture that maze\n"
    "  made in that clock second: seconds since 1970 (UTC), or a time such as\n"
    "  2026-12-20T04:30:00Z. The file's modification time is that second.\n",
    NOTE_SECOND | NOTE_NUMBERS,
    nullptr, 0, 1, 1, "replay takes one SECOND", true, run_replay,
};
