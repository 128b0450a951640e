// maze-world check FILE: reads a world file strictly and says what it
// holds, or the first thing wrong and how many more.
#include "commands/command.h"
#include "commands/common.h"
#include "world/walk/report.h"

namespace {

int run_check(const command &, const command_args &args, run_state &run)
{
    name_input(run, args.operands[0]);
    if (int status = refuse_same(run, nullptr, 0, true); status >= 0)
        return status;
    int status = read_input(run, "", false);
    input_close(run.input);
    if (status >= 0)
        return status;
    if (run.reader.errors != 0) {
        report_errors(stdout, run.shown.c_str(), run.reader);
        return stdout_done(run, 1);
    }
    print_summary(stdout, run.shown.c_str(), run.reader, run.summary);
    return stdout_done(run, 0);
}

}  // namespace

extern const command CHECK_COMMAND = {
    "check",
    "maze-world check FILE",
    "  Reads a world file strictly and says what it holds, or what is wrong and\n"
    "  where: the first error by line, and how many more. Exit 0 valid, 1\n"
    "  invalid, 2 unreadable.\n",
    NOTE_INPUT,
    nullptr, 0, 1, 1, "a world file is missing after check", false, run_check,
};
