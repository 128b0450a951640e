// maze-world check FILE: reads a world file strictly and says what it
// holds, or the first thing wrong and how many more.
#include "commands/command.h"
#include "commands/common.h"
#include "world/report.h"

namespace {

int run_check(const command &, const command_args &args)
{
    const char *path = args.operands[0];
    if (int status = refuse_same(path, nullptr, 0, true); status >= 0)
        return status;
    if (int error = input_open(input, path))
        return fail(shown_path(path).c_str(), error);
    reader_start(reader, input.fd);
    show_reading(path);
    bool read = check_world(reader, summary, input.size);
    reader_end(reader);
    progress_clear(bar);
    input_close(input);
    if (!read)
        return fail(shown_path(path).c_str(), reader.read_error != 0 ? reader.read_error : ENOMEM);
    if (reader.errors != 0) {
        report_errors(stdout, shown_path(path).c_str(), reader);
        return stdout_done(1);
    }
    print_summary(stdout, shown_path(path).c_str(), reader, summary);
    return stdout_done(0);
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
