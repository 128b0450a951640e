// The one parser of every command's arguments: options anywhere before
// "--", each at most once, values as "--name value" or "--name=value",
// -h and --help for the command's help, and its operands.
#include "commands/command.h"
#include "io/quoted.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char PROGRAM[] = "maze-world";

// The option `argument` names ("--name" or "--name=value"), or null; `inline_value`
// points after the '=' when there is one.
const option_decl *option_of(const command &c, const char *argument, const char *&inline_value)
{
    // Cleared first, so null tells the caller that no '=' was there, while "--size=" gives an
    // empty string.
    inline_value = nullptr;
    for (std::size_t i = 0; i < c.option_count; ++i) {
        const option_decl &o = c.options[i];
        std::size_t n = std::strlen(o.name);
        if (std::strncmp(argument, o.name, n) != 0)
            continue;
        // The comparison above matches a prefix only, so the next character decides: "--sizes"
        // begins with "--size" but goes on with 's', and the search continues.
        if (argument[n] == '\0')
            return &o;
        if (argument[n] == '=' && argument[1] == '-') {  // --name=value, not -o=value
            inline_value = argument + n + 1;
            return &o;
        }
    }
    return nullptr;
}

// True for "-5" but not for "-o" or "-". It matters only to commands whose negative_operand is
// set, which take such a word as an operand.
bool looks_negative_number(const char *a)
{
    return a[0] == '-' && a[1] >= '0' && a[1] <= '9';
}

}  // namespace

void print_usage(const command *only, bool to_stdout)
{
    std::FILE *stream = to_stdout ? stdout : stderr;
    bool first = true;
    for (std::size_t i = 0; i < COMMAND_COUNT; ++i) {
        const command *c = COMMANDS[i];
        if (only != nullptr && only != c)
            continue;
        (void)std::fprintf(stream, "%s%s\n", first ? "usage: " : "       ", c->usage);
        first = false;
    }
    if (only == nullptr)
        (void)std::fprintf(stream, "       maze-world --help | --version\n");
}

// Returns the status 2 itself, so that a caller can report and return in one statement.
int usage_error(const command *c, const char *problem, const char *argument)
{
    (void)std::fprintf(stderr, "%s: %s%s\n", PROGRAM, problem, quoted(argument).c_str());
    print_usage(c, false);
    return 2;
}

// Returns -1 when the command is to run, and otherwise the exit status: 0 after the help, 2 after
// a usage error. `args` is complete only with -1.
int parse_arguments(const command &c, int argc, char **argv, command_args &args)
{
    args = command_args{};
    bool options_done = false;
    for (int i = 0; i < argc; ++i) {
        const char *a = argv[i];
        // A lone "-" is an operand, and so is everything after the first "--", a second "--"
        // included.
        bool is_option = !options_done && a[0] == '-' && a[1] != '\0' &&
                         !(c.negative_operand && looks_negative_number(a));
        if (is_option && std::strcmp(a, "--") == 0) {  // what follows are operands
            options_done = true;
            continue;
        }
        // Arguments are taken from left to right, so help wins over mistakes after it, but a
        // mistake before it is reported instead.
        if (is_option && (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0)) {
            print_help(&c);
            return 0;
        }
        if (is_option) {
            const char *value = nullptr;
            const option_decl *o = option_of(c, a, value);
            if (o == nullptr)
                return usage_error(&c, "unknown option: ", a);
            // The option's position in the command's own table is its slot in `given` and
            // `values`.
            std::size_t k = static_cast<std::size_t>(o - c.options);
            if (args.given[k])
                return usage_error(&c, (std::string(o->name) + " is given twice").c_str());
            if (!o->takes_value && value != nullptr)
                return usage_error(&c, (std::string(o->name) + " takes no value: ").c_str(), a);
            if (o->takes_value && value == nullptr) {
                if (i + 1 >= argc)
                    return usage_error(&c, o->missing);
                // The next argument is taken whatever it looks like: "-o -" gives "-", and "--seed
                // --size" gives --seed the value "--size".
                value = argv[++i];
            }
            if (o->takes_value && value[0] == '\0')  // -o "": no name at all
                return usage_error(&c, o->missing);
            args.given[k] = true;
            args.values[k] = value;
            continue;
        }
        // Refusing here, before the store, keeps operand_count from passing the command's limit.
        if (args.operand_count >= c.most_operands)
            return usage_error(&c, "unexpected argument: ", a);
        args.operands[args.operand_count++] = a;
    }
    if (args.operand_count < c.least_operands)
        return usage_error(&c, c.operand_missing);
    return -1;
}

// Moves p past the digits it reads and leaves what follows to the caller, who must test for the
// end. After false, p and `value` may have moved partway.
bool parse_whole(const char *&p, std::uint64_t most, std::uint64_t &value)
{
    const char *first = p;
    value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(*p++ - '0');
        // Tested at each digit, so the number cannot wrap first: even with the 18 nines
        // parse_second passes, one more digit makes at most 9999999999999999999, which fits 64
        // bits.
        if (value > most)
            return false;
    }
    // No digits fail, "0" passes as a single digit, and "07" fails for its leading zero.
    return p != first && (p - first == 1 || *first != '0');
}

bool parse_decimal(const char *text, double &value)
{
    const char *p = text;
    std::size_t whole = 0, fraction = 0;
    while (*p >= '0' && *p <= '9')
        ++p, ++whole;
    if (whole > 1 && text[0] == '0')
        return false;
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9'; ++p)
            ++fraction;
    // strtod alone would also take spaces, signs, exponents and "inf", so the text is scanned
    // first. ".5" and "5." pass, while "." has no digit and fails.
    if (*p != '\0' || whole + fraction == 0 || whole + fraction > 30)
        return false;
    // The program keeps the C locale, whose point strtod reads as ".".
    value = std::strtod(text, nullptr);
    return true;
}
