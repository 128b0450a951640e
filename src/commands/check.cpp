// maze-world check FILE: reads a world file strictly, through the
// library's check, and says what it holds, or the first thing wrong and
// how many more.
#include <cstdio>
#include <iterator>

#include "commands/command.h"
#include "commands/common.h"
#include "world/walk/report.h"

namespace {

// PERFECT is 0, the place of --perfect both in OPTIONS and in args.given, so the two lists must
// keep the same order.
enum { PERFECT };
const option_decl OPTIONS[] = {
    {"--perfect", false, nullptr},
};

// What a valid file holds, in the library's report, as check says it.
void print_report(std::FILE *out, const char *path, const maze_report &report)
{
    (void)std::fprintf(out,
                       "%s: a valid world file of %lld triangles in %lld walls, %lld along x and "
                       "%lld along z\n",
                       path, static_cast<long long>(report.triangles), static_cast<long long>(report.walls),
                       static_cast<long long>(report.walls_along_x),
                       static_cast<long long>(report.walls - report.walls_along_x));
    (void)std::fprintf(out, "textures:");
    // Textures that no wall carries are left out, so the line names only the numbers in use.
    for (int t = 0; t <= 9; ++t)
        if (report.textures[t] != 0)
            (void)std::fprintf(out, " %d (%lld %s)", t, static_cast<long long>(report.textures[t]),
                               plural(report.textures[t], "wall", "walls"));
    (void)std::fprintf(out, "\n");
    // One buffer for each number, because all four texts are used together in a single fprintf; a
    // shared one would show the last value four times. The report holds tenths, so 45 is meant as
    // 4.5.
    char numbers[4][24];
    format_tenths(numbers[0], report.marked_from_x);
    format_tenths(numbers[1], report.marked_from_z);
    format_tenths(numbers[2], report.marked_to_x);
    format_tenths(numbers[3], report.marked_to_z);
    (void)std::fprintf(out, "marked wall: line %lld, along %s from (%s, %s) to (%s, %s), texture %d\n",
                       static_cast<long long>(report.marked_line), report.marked_along_x != 0 ? "x" : "z",
                       numbers[0], numbers[1], numbers[2], numbers[3], report.marked_texture);
    // The figures further down describe a maze on the grid, so the report stops here. The file
    // still counts as valid and run_check ends with 0.
    if (report.on_grid == 0) {
        (void)std::fprintf(out, "the walls are not all on the unit grid: no maze to check\n");
        return;
    }
    (void)std::fprintf(out,
                       "written twice: %lld %s (%lld of them on the bottom border, which maze "
                       "writes twice)\n",
                       static_cast<long long>(report.written_twice),
                       plural(report.written_twice, "wall", "walls"),
                       static_cast<long long>(report.bottom_twice));
    // With no wall beyond the borders nothing is printed. One wall has its own wording, as "1 of
    // them" would read badly; three walls with one above the top give "3 walls (1 of them ...)".
    if (report.beyond_borders == 1)
        (void)std::fprintf(out, "beyond the borders: 1 wall%s\n",
                           report.above_top == 1 ? " (the far border's wall above the top, which maze writes)"
                                                 : "");
    else if (report.beyond_borders > 1)
        (void)std::fprintf(out,
                           "beyond the borders: %lld walls (%lld of them the far border's wall "
                           "above the top, which maze writes)\n",
                           static_cast<long long>(report.beyond_borders),
                           static_cast<long long>(report.above_top));
    if (report.loops == 0)
        (void)std::fprintf(out, "a perfect maze of %lld by %lld cells: one path between any two cells\n",
                           static_cast<long long>(report.columns), static_cast<long long>(report.rows));
    else
        (void)std::fprintf(out, "a maze of %lld by %lld cells with %lld %s\n",
                           static_cast<long long>(report.columns), static_cast<long long>(report.rows),
                           static_cast<long long>(report.loops), plural(report.loops, "loop", "loops"));
}

// The helpers return a negative number to go on and 0 or more as the final exit status, which is
// why each result is tested with >= 0 and returned at once.
int run_check(const command &, const command_args &args, run_state &run)
{
    name_input(run, args.operands[0]);
    if (int status = refuse_same(run, nullptr, 0, true); status >= 0)
        return status;
    maze_report report;
    if (int status = check_input(run, args.given[PERFECT] ? MAZE_CHECK_PERFECT : 0, report); status >= 0)
        return status;
    // An invalid file is a result, not a failure to run: its errors go to standard output like the
    // report of a valid one, and the status is 1.
    if (report.valid == 0) {
        report_errors(stdout, run.shown.c_str(), report.error_line, report.error, report.errors);
        return stdout_done(run, 1);
    }
    // Reached by valid files only, which print_report relies on when it prints the marked wall
    // without a test.
    print_report(stdout, run.shown.c_str(), report);
    return stdout_done(run, 0);
}

}  // namespace

// A const object at namespace scope is private to its file in C++; extern lets the rest of the
// program link to this one. std::size keeps the option count in step with the table.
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
