// The program's one source of pseudo-random numbers: a 32-bit linear
// congruential generator, defined exactly here so that a seed fixes every
// byte the program writes, whatever the platform's own rand() does.
#pragma once

#include <cstdint>

// A first draw below this is widened by a second draw (not 32768: the
// few draws from 32000 up come back alone and always mean "no").
constexpr std::int32_t WIDE_LIMIT = 32000;

struct random_source {
    std::uint32_t state;
};

void random_seed(random_source &random, std::uint32_t value);

// One step of the generator: 0 to 32767, bits 16 to 30 of the new state.
inline std::int32_t random_draw(random_source &random)
{
    random.state = random.state * 214013u + 2531011u;
    return static_cast<std::int32_t>((random.state >> 16) & 0x7FFFu);
}

// 0 to 2097119231, from one draw or, below WIDE_LIMIT, two.
inline std::int32_t random_wide(random_source &random)
{
    std::int32_t value = random_draw(random);
    if (value < WIDE_LIMIT)
        value = value * 65536 + random_draw(random);
    return value;
}

// `condition`, told to the compiler as nearly always true, so that it
// keeps a branch the processor runs ahead of rather than a select that
// waits for both sides.
inline bool nearly_always(bool condition)
{
#if defined(__GNUC__)
    return __builtin_expect(static_cast<long>(condition), 1L) != 0;
#else
    return condition;
#endif
}

// Two steps of the generator at once: state * A2 + C2 is where two
// steps from `state` lead (A2 = 214013^2, C2 = 2531011 * (214013 + 1),
// modulo 2^32).
constexpr std::uint32_t TWO_STEPS_A = 2851891209u, TWO_STEPS_C = 505908858u;

// random_wide, its two steps taken side by side from the state before
// them: the second need not wait for the first, which halves the chain
// of multiplications a maze made in memory waits on (rows.h), for an
// instruction or two more a draw. The world file's writer, whose time
// goes into its text, keeps random_wide.
inline std::int32_t random_wide_paired(random_source &random)
{
    std::uint32_t from = random.state;
    std::uint32_t one = from * 214013u + 2531011u;
    std::uint32_t two = from * TWO_STEPS_A + TWO_STEPS_C;
    auto value = static_cast<std::int32_t>((one >> 16) & 0x7FFFu);
    if (nearly_always(value < WIDE_LIMIT)) {
        random.state = two;
        return value * 65536 + static_cast<std::int32_t>((two >> 16) & 0x7FFFu);
    }
    random.state = one;
    return value;
}
