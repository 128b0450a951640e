// maze-world help [COMMAND]: every command's usage and what it does, or
// one command's, with the notes that apply to it, as git's help is.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/command.h"
#include "commands/common.h"

namespace {

// Pairs one NOTE_ bit with its words. A text carries its own final newline, as print_notes adds
// none after it.
struct note_text {
    unsigned note;
    const char *text;
};

// In the order they are printed.
const note_text NOTES[] = {
    {NOTE_INPUT, "FILE may be - for standard input, which is read as it comes.\n"},
    {NOTE_CELLS, "Cells are C,R as on the map: column C and row R are the world file's x\n"
                 "and z of the cell's corner (a 39 by 40 maze has columns 1 to 39 and rows\n"
                 "0 to 39).\n"},
    {NOTE_OUTPUT, "A file given to -o is replaced whole or not at all; a device, FIFO or\n"
                  "socket is written into.\n"},
    {NOTE_STDOUT, "-o - writes on standard output.\n"},
    {NOTE_TERMINAL, "The map and the page are not written on a terminal: give -o FILE, or\n"
                    "pipe standard output.\n"},
    {NOTE_MODEL, "A model's format is its name's ending, so it needs a name: -o - is refused.\n"},
    {NOTE_NUMBERS, "Numbers are decimal digits alone: no sign, no spaces, no leading zero\n"
                   "but in 0 itself (0.5 is taken); a second before 1970 takes a '-'.\n"},
    {NOTE_SECOND, "A world file's second is its modification time, or the second before it\n"
                  "(stat -c %Y Data/Custom.txt).\n"},
};

// Prints the table's texts whose bits are set in `notes`, in table order whatever order the bits
// were joined in. A blank line goes before the first one printed only, so a set of 0 prints
// nothing at all.
void print_notes(unsigned notes)
{
    bool first = true;
    for (const note_text &n : NOTES)
        if ((notes & n.note) != 0) {
            (void)std::printf("%s%s", first ? "\n" : "", n.text);
            first = false;
        }
}

// With no operand the null pointer asks for every command. An unknown name gives usage_error's
// status 2 and the usage of help itself, not of the word asked for.
int run_help(const command &self, const command_args &args, run_state &run)
{
    if (args.operand_count == 0) {
        print_help(nullptr);
        return stdout_done(run, 0);
    }
    const command *c = find_command(args.operands[0]);
    if (c == nullptr)
        return usage_error(&self, "no such command: ", args.operands[0]);
    print_help(c);
    return stdout_done(run, 0);
}

}  // namespace

namespace {

// The edits that turn `a` into `b`: a letter added, dropped, changed, or
// two side by side swapped (Damerau-Levenshtein, restricted).
std::size_t edits_between(const char *a, const char *b)
{
    std::size_t n = std::strlen(a), m = std::strlen(b);
    // The table has 33 rows and columns, enough for lengths 0 to 32. A longer word gets 99, far
    // over the two edits nearest_command accepts.
    if (n > 32 || m > 32)
        return 99;
    // d[i][j] is the fewest edits from the first i letters of `a` to the first j of `b`; row 0 and
    // column 0 are pure additions and drops.
    std::size_t d[33][33];
    for (std::size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            std::size_t best = std::min(d[i - 1][j] + 1, d[i][j - 1] + 1);
            best = std::min(best, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1));
            // A swap costs one edit on top of the words before both letters: "mpa" to "map" is
            // d[1][1] + 1 = 1, where two changes would make 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, d[i - 2][j - 2] + 1);
            d[i][j] = best;
        }
    return d[n][m];
}

}  // namespace

// Null unless one command is strictly nearest and the edits are at most a third of its name's
// length: one edit is enough for "map" (3 > 3 is false), but two need a name of six letters or
// more.
const command *nearest_command(const char *name)
{
    const command *nearest = nullptr;
    // Starting at 3 lets only names within two edits become the nearest.
    std::size_t fewest = 3, ties = 0;
    for (std::size_t i = 0; i < COMMAND_COUNT; ++i) {
        std::size_t edits = edits_between(name, COMMANDS[i]->name);
        if (edits < fewest) {
            fewest = edits;
            nearest = COMMANDS[i];
            // Ties counted so far were between farther names, so a nearer one starts afresh.
            ties = 0;
        } else if (edits == fewest) {
            ++ties;
        }
    }
    // Two edits in a word of three letters leave little of it.
    if (nearest == nullptr || ties != 0 || fewest * 3 > std::strlen(nearest->name))
        return nullptr;
    return nearest;
}

// Exact and case-sensitive. The pointer comes from COMMANDS itself, which matters because
// print_help and print_usage pick their command by address, not by name.
const command *find_command(const char *name)
{
    for (std::size_t i = 0; i < COMMAND_COUNT; ++i)
        if (std::strcmp(COMMANDS[i]->name, name) == 0)
            return COMMANDS[i];
    return nullptr;
}

void print_help(const command *only)
{
    // True sends the usage to standard output, where the rest of the help goes.
    print_usage(only, true);
    unsigned notes = 0;
    for (std::size_t i = 0; i < COMMAND_COUNT; ++i) {
        const command *c = COMMANDS[i];
        if (only != nullptr && only != c)
            continue;
        // Each usage is repeated above its help when all are listed, to tell the texts apart; for
        // one command print_usage has just shown it.
        if (only == nullptr)
            (void)std::printf("\n%s\n%s", c->usage, c->help);
        else
            (void)std::printf("\n%s", c->help);
        // Joining the bits first prints a note once, however many commands share it.
        notes |= c->notes;
    }
    print_notes(notes);
    if (only == nullptr)
        (void)std::printf("\n'maze-world help COMMAND' shows one command's help; 'man maze-world'"
                          " has the rest.\n");
}

extern const command HELP_COMMAND = {
    "help",
    "maze-world help [COMMAND]",
    "  Shows every command's usage and what it does, or one command's.\n",
    0,
    nullptr, 0, 0, 1, nullptr, false, run_help,
};
