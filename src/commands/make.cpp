// maze-world make: a new maze of any size and seed, from the generator
// maze uses, with no rebuild.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <string>

#include "commands/command.h"
#include "commands/common.h"
#include "maze/generator.h"
#include "programs/make_world.h"
#include "commands/iso_time.h"

namespace {

// Positions in OPTIONS. parse_arguments files what it finds under the option's index in that
// table, so the two lists must keep the same order.
enum { SIZE, SEED, SECOND, OUTPUT, NO_PICTURE, LOOPS, BIAS };
const option_decl OPTIONS[] = {
    {"--size", true, "--size needs the maze's size, COLUMNSxROWS"},
    {"--seed", true, "--seed needs a whole number from 0 to 4294967295"},
    {"--second", true, "--second needs a second since 1970 or a time like 2026-12-20T04:30:00Z"},
    {"-o", true, "-o needs a file name"},
    {"--no-picture", false, nullptr},
    {"--loops", true, "--loops needs the share of dead ends to open, from 0 to 1"},
    {"--bias", true, "--bias needs the chance that a row's neighbours join, from 0 to 1"},
};

// A share from 0 to 1, as --loops and --bias take it.
bool parse_share(const char *text, double &value)
{
    // A number over 1 is already stored in `value` when it is refused, so a caller must not use
    // `value` after false; run_make returns at once.
    return parse_decimal(text, value) && value >= 0 && value <= 1;
}

// Checks the options one by one into a single world_request, and reaches make_world only when all
// of them hold. A wrong value returns 2 before that.
int run_make(const command &self, const command_args &args, run_state &run)
{
    world_request q{};
    q.program = PROGRAM;
    q.path = args.values[OUTPUT];
    // These stand when --size is not given; with it, both are replaced together once every check
    // has passed.
    q.columns = 39;
    q.rows = 40;
    q.picture = !args.given[NO_PICTURE];
    q.say_seed = true;
    // The rows made, on a terminal, which shows them when it does not show the picture.
    q.shown = &run.bar;
    q.writer = maze_writer_behind();
    if (const char *size = args.values[SIZE]) {
        const char *p = size;
        std::uint64_t columns = 0, rows = 0;
        // The order of the tests is the parser: parse_whole leaves p after the digits, where the
        // 'x' must be. "60x60" reads 60, steps over 'x', reads 60 and ends on the terminator;
        // "60x" fails for want of a digit, and "60x60x2" because p is not at the end.
        bool read = parse_whole(p, UINT32_MAX, columns) && *p++ == 'x' &&
                    parse_whole(p, UINT32_MAX, rows) && *p == '\0' && columns >= 1 && rows >= 1;
        if (!read)
            return usage_error(&self,
                               "--size takes COLUMNSxROWS, two whole numbers of 1 or more such "
                               "as 60x60, not ",
                               size);
        // The size is well written here but too wide, so the message gives the limit and the usage
        // is not printed; the status is 2 all the same. This comes before the triangles are
        // counted, so a size that breaks both limits is reported for its columns.
        if (columns > MOST_COLUMNS) {
            (void)std::fprintf(stderr,
                               "%s: --size %s: a row of %llu columns takes more than 1 GiB, 8 bytes "
                               "a column: at most %lld columns\n",
                               PROGRAM, size, static_cast<unsigned long long>(columns),
                               static_cast<long long>(MOST_COLUMNS));
            return 2;
        }
        // Both numbers came through parse_whole with UINT32_MAX as the limit, so the conversions
        // to 64-bit signed keep their values.
        auto triangles = static_cast<std::uint64_t>(
            maze_triangles(static_cast<std::int64_t>(columns), static_cast<std::int64_t>(rows)));
        if (triangles > static_cast<std::uint64_t>(MOST_TRIANGLES)) {
            (void)std::fprintf(stderr,
                               "%s: --size %s: the maze would have %llu triangles, more than the "
                               "%lld a world file's count holds\n",
                               PROGRAM, size, static_cast<unsigned long long>(triangles),
                               static_cast<long long>(MOST_TRIANGLES));
            return 2;
        }
        q.columns = static_cast<std::int32_t>(columns);
        q.rows = static_cast<std::int32_t>(rows);
    }
    // Tested before either value is read, so the pair is refused even when one of them is
    // malformed.
    if (args.given[SEED] && args.given[SECOND])
        return usage_error(&self, "--seed and --second both choose the maze: give one");
    if (const char *seed = args.values[SEED]) {
        const char *p = seed;
        std::uint64_t value = 0;
        // parse_whole stops at the first character that is no digit, so "12a" passes it and is
        // caught by the test for the end of the text.
        if (!parse_whole(p, UINT32_MAX, value) || *p != '\0')
            return usage_error(&self, "--seed takes a whole number from 0 to 4294967295, not ",
                               seed);
        q.seed = static_cast<std::uint32_t>(value);
    } else {
        // A second, as maze takes the clock's: its low 32 bits.
        std::int64_t second = static_cast<std::int64_t>(std::time(nullptr));
        // `second` holds the clock's time unless --second replaces it. The null test must come
        // first, as parse_second reads its text straight away.
        if (const char *given = args.values[SECOND]; given != nullptr && !parse_second(given, second))
            return usage_error(&self,
                               "--second takes a second since 1970 or a time like "
                               "2026-12-20T04:30:00Z, not ",
                               given);
        // Going through the unsigned 64-bit type gives seconds before 1970 a definite seed too: -1
        // becomes 4294967295, and 4294967296 wraps to 0.
        q.seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(second));
    }
    // The maze's character: loops, and the bias of its rows' joins.
    std::string said;
    if (const char *loops = args.values[LOOPS]) {
        if (!parse_share(loops, q.loops))
            return usage_error(&self, "--loops takes a share of the dead ends from 0 to 1, such as 0.5, not ",
                               loops);
        // The share is kept as it was typed, not printed back from the double, so 0.50 stays
        // "0.50".
        said += std::string(" --loops ") + loops;
    }
    if (const char *bias = args.values[BIAS]) {
        if (!parse_share(bias, q.bias))
            return usage_error(&self, "--bias takes a chance from 0 to 1, such as 0.3, not ", bias);
        // 0 is a bias that can be asked for, so the value alone could not tell whether --bias was
        // given.
        q.bias_given = 1;
        said += std::string(" --bias ") + bias;
    }
    // This points into `said`, which therefore lives at function scope until make_world returns.
    // Appending to `said` after this line could leave the pointer dangling.
    q.shape_options = said.c_str();
    return make_world(q);
}

}  // namespace

// The two zeros after the option count are the least and most operands, so parse_arguments refuses
// any stray word as an unexpected argument.
extern const command MAKE_COMMAND = {
    "make",
    "maze-world make [--size CxR] [--seed N | --second TIME] [--loops P] [--bias B] [-o FILE] [--no-picture]",
    "  Makes a new perfect maze with the generator maze uses: --size columns by\n"
    "  rows (39x40), the random source seeded with --seed N (0 to 4294967295),\n"
    "  or with a second as maze is (--second, as replay takes it; the clock's\n"
    "  current second without either). Writes it to Data/Custom.txt as maze\n"
    "  does, or to FILE (- for standard output), draws it on standard error\n"
    "  unless --no-picture, and says the seed, which makes it again.\n"
    "  --loops P opens that share of the dead ends (0 to 1; 1 leaves none) into a\n"
    "  neighbouring cell, making loops in the same maze. --bias B is the chance\n"
    "  (0 to 1) that two neighbours of a row join: near 1, long corridors along\n"
    "  x; near 0, long corridors along z. Without them the maze is as maze\n"
    "  makes it (its own bias is about 0.6).\n",
    NOTE_OUTPUT | NOTE_STDOUT | NOTE_SECOND | NOTE_NUMBERS,
    OPTIONS, std::size(OPTIONS), 0, 0, nullptr, false, run_make,
};
