// Numbers written without printf: every length of number, both signs,
// the ends of 64 bits, against the standard library's own text.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "io/output_buffer.h"

namespace {

TEST(OutputBuffer, DecimalsAreWhatTheLibraryWrites)
{
    std::vector<long long> values = {0, LLONG_MIN, LLONG_MAX, LLONG_MIN + 1};
    for (long long power = 1; power <= LLONG_MAX / 10; power *= 10)
        for (long long v : {power - 1, power, power + 1, 5 * power})
            for (long long sign : {1, -1})
                values.push_back(sign * v);
    for (long long v : values) {
        char text[32];
        char *end = put_signed(text, v);
        EXPECT_EQ(std::string(text, end), std::to_string(v));
    }
    char text[32];
    char *end = put_decimal(text, ULLONG_MAX);
    EXPECT_EQ(std::string(text, end), std::to_string(ULLONG_MAX));
}

}  // namespace
