// maze-world check FILE: reads a world file strictly and says what it
// holds, or the first thing wrong and how many more.
#include <iterator>

#include "commands/command.h"
#include "commands/common.h"
#include "world/walk/report.h"

namespace {

enum { PERFECT };
const option_decl OPTIONS[] = {
    {"--perfect", false, nullptr},
};

int run_check(const command &, const command_args &args, run_state &run)
{
    name_input(run, args.operands[0]);
    if (int status = refuse_same(run, nullptr, 0, true); status >= 0)
        return status;
    int status = read_input(run, "", false, args.given[PERFECT]);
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
    "maze-world check [--perfect] FILE",
    "  Reads a world file strictly and says what it holds, or what is wrong and\n"
    "  where: the first error by line, and how many more. A maze whose every\n"
    "  cell can be reached is valid, and its loops are counted; with --perfect,\n"
    "  only a perfect maze is, with one path between any two cells. Exit 0\n"
    "  valid, 1 invalid, 2 unreadable.\n",
    NOTE_INPUT,
    OPTIONS, std::size(OPTIONS), 1, 1, "a world file is missing after check", false, run_check,
};
