// maze-world's commands: each one a file of its own in src/commands,
// described as data (its name, usage, help and options) and run with its
// arguments parsed once, by one parser, before it starts.
#pragma once

#include <cstdint>

#include <cstddef>

struct run_state;

// An option of a command: "-o" or "--name", a flag or one that takes a
// value ("--name value" or "--name=value"), and what is said when the
// value is missing.
struct option_decl {
    const char *name;
    bool takes_value;
    const char *missing;  // for a value option
};

constexpr std::size_t MAX_OPTIONS = 8;

// A command's arguments, parsed: its operands (at most two) and, by the
// index of each option in its list, whether it was given and its value.
struct command_args {
    const char *operands[2];
    int operand_count;
    bool given[MAX_OPTIONS];
    const char *values[MAX_OPTIONS];
};

// The notes a command's help ends with, those that apply to it.
enum help_note : unsigned {
    NOTE_INPUT = 1,     // FILE may be - for standard input
    NOTE_CELLS = 2,     // cells are named C,R
    NOTE_OUTPUT = 4,    // -o FILE is replaced whole or not at all
    NOTE_STDOUT = 8,    // -o - is standard output
    NOTE_MODEL = 16,    // a model's format is its name's
    NOTE_SECOND = 32,   // a world file's second
    NOTE_TERMINAL = 64, // not written on a terminal
    NOTE_NUMBERS = 128, // how numbers are written
};

struct command {
    const char *name;
    const char *usage;       // "maze-world check FILE"
    const char *help;        // what it does, a few indented lines
    unsigned notes;          // help_note bits
    const option_decl *options;
    std::size_t option_count;
    int least_operands, most_operands;
    const char *operand_missing;  // what is said when an operand is missing
    bool negative_operand;        // "-1" is an operand (a second before 1970), not an option
    int (*run)(const command &self, const command_args &args, run_state &run);
};

// The commands, in the order the help shows them; defined by the entry file.
extern const command *const COMMANDS[];
extern const std::size_t COMMAND_COUNT;

// A command's help on standard output: its usage, what it does and the
// notes that apply to it. With no command, every command's, and each note
// once.
void print_help(const command *only);

// The command called `name`, or null.
const command *find_command(const char *name);

// The command whose name `name` most likely misspells (at most two
// letters off, and no other as near), or null.
const command *nearest_command(const char *name);

// Parses a command's arguments (those after its name). Returns -1 when
// the command is to run, else the exit status: 0 after its help was
// printed (-h or --help anywhere before "--"), 2 after a usage error was
// said.
int parse_arguments(const command &c, int argc, char **argv, command_args &args);

// "usage: ..." lines: one command's, or every command's when `only` is null.
void print_usage(const command *only, bool to_stdout);

// Says a usage error on standard error ("maze-world: <problem><argument>")
// with the usage; returns 2.
int usage_error(const command *c, const char *problem, const char *argument = "");

// Every number the commands read follows one rule: decimal digits alone,
// no sign, no spaces, no leading zero but in 0 itself (and 0.5).

// A whole number at `p`, at most `most`, into `value`; `p` moves past its
// digits. False when there are none, or they have a leading zero or
// exceed `most`.
bool parse_whole(const char *&p, std::uint64_t most, std::uint64_t &value);

// A number written in decimal, as a user types one: digits, and a point
// with more digits after it, or not ("10", "0.5", ".5"); no sign, no
// exponent, no hexadecimal, no "inf", no leading zero ("05"). False when
// the text is no such number.
bool parse_decimal(const char *text, double &value);
