/*
 * Checks the random numbers from the single draw up to the yes or no decision built on it. Known
 * sequences from seed 1 pin the ordinary path; for the edge cases the helpers run the generator's
 * step backwards, to find a state that will produce the draws a case asks for.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "maze/generator.h"
#include "maze/random.h"

namespace {

// The state from which the generator steps to `after`, found with the
// inverse of the multiplier modulo 2^32.
std::uint32_t state_before(std::uint32_t after)
{
    // 214013 is 1 modulo 4, so the guess 1 starts with two correct low bits; the rounds make them
    // 4, 8, 16 and 32, and unsigned wrapping keeps it all modulo 2^32.
    std::uint32_t inverse = 1;
    for (int i = 0; i < 5; ++i)  // each Newton step doubles the correct low bits
        inverse *= 2u - 214013u * inverse;
    return (after - 2531011u) * inverse;
}

// A state whose next two draws are `first` and `second`.
std::uint32_t state_drawing(std::int32_t first, std::int32_t second)
{
    // A draw shows bits 16 to 30 of the new state, so the low 16 bits are free: each is tried
    // until the second draw fits too.
    for (std::uint32_t low = 0; low < 0x10000u; ++low) {
        random_source probe{state_before((static_cast<std::uint32_t>(first) << 16) | low)};
        random_draw(probe);
        if (random_draw(probe) == second)
            return state_before((static_cast<std::uint32_t>(first) << 16) | low);
    }
    ADD_FAILURE() << "no state draws " << first << ", " << second;
    return 0;
}

TEST(Random, SequencesFromSeedOne)
{
    random_source random;
    random_seed(random, 1);
    std::vector<std::int32_t> draws;
    for (int i = 0; i < 10; ++i)
        draws.push_back(random_draw(random));
    EXPECT_EQ(draws, (std::vector<std::int32_t>{41, 18467, 6334, 26500, 19169, 15724, 11478,
                                                29358, 26962, 24464}));

    random_seed(random, 1);
    std::vector<std::int32_t> wide;
    for (int i = 0; i < 5; ++i)
        wide.push_back(random_wide(random));
    // The same ten draws joined in pairs: 41 * 65536 + 18467 = 2705443.
    EXPECT_EQ(wide, (std::vector<std::int32_t>{2705443, 415131524, 1256275308, 752251566,
                                               1767006096}));
}

TEST(Random, DrawIgnoresTheTopBit)
{
    // Bits 16 to 30 are all clear here while the bits around them are set; the next state is the
    // reverse.
    random_source random{state_before(0x8000FFFFu)};
    EXPECT_EQ(random_draw(random), 0);
    random.state = state_before(0x7FFF0000u);
    EXPECT_EQ(random_draw(random), 0x7FFF);
}

TEST(Random, WideLimitAndJoinThreshold)
{
    struct wide_case {
        std::int32_t first;
        std::int32_t second;
        std::int32_t value;  // what random_wide returns
        int draws;           // how many draws it takes
        bool yes;            // what a decision says
    };
    // A first draw of 32000 or more is returned alone; a smaller one is joined with a second. Yes
    // needs more than 12288 * 65536 = 805306368.
    const wide_case cases[] = {
        {32000, 5, 32000, 1, false},
        {32767, 5, 32767, 1, false},
        {31999, 7, 31999 * 65536 + 7, 2, true},
        {12288, 0, 805306368, 2, false},  // exactly the threshold is no
        {12288, 1, 805306369, 2, true},
        {12287, 32767, 12287 * 65536 + 32767, 2, false},
        {0, 0, 0, 2, false},
    };
    for (const wide_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "first draw " << c.first << ", second " << c.second);
        std::uint32_t start = state_drawing(c.first, c.second);
        random_source random{start};
        EXPECT_EQ(random_wide(random), c.value);
        // Stepping a copy by single draws and comparing states shows how many draws were used,
        // which the value alone would not.
        random_source stepped{start};
        for (int i = 0; i < c.draws; ++i)
            random_draw(stepped);
        EXPECT_EQ(random.state, stepped.state) << "not " << c.draws << " draws";
        random_source decided{start};
        EXPECT_EQ(draw_says_yes(decided), c.yes);
    }
}

}  // namespace
