/*
 * Restarts the sequence of draws: the seed, zero included, becomes the whole state.
 */
#include "maze/random.h"

void random_seed(random_source &random, std::uint32_t value)
{
    random.state = value;
}
