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
