/*
 * Turns written times into whole seconds since 1970 (UTC). parse_second sends text of 20
 * characters with a '-' at index 4 to parse_iso_time, and reads the rest as a whole number with an
 * optional '-'. parse_iso_time checks the form, then the ranges, then the day of the month, before
 * days_from_civil counts the days. Both parsers set the caller's second only on success.
 */
#include "commands/iso_time.h"

#include "commands/command.h"

#include <cstring>

namespace {

// The number that `count` digits at `text` make, or -1.
int digits_at(const char *text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last.
    if (m <= 2)
        --y;
    // Division truncates toward zero, so a negative year is shifted first: -1 gives era -1 and yoe
    // 399, never a negative yoe.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468
    // = 0.
    return era * 146097 + doe - 719468;
}

bool parse_iso_time(const char *text, std::int64_t *second)
{
    static const char form[] = "0000-00-00T00:00:00Z";
    if (std::strlen(text) != sizeof form - 1)
        return false;
    // A '0' in the form only marks a digit's place; digits_at refuses anything else there, through
    // the -1 that the range tests catch.
    for (std::size_t i = 0; form[i] != '\0'; ++i)
        if (form[i] != '0' && text[i] != form[i])
            return false;
    int y = digits_at(text, 4), mo = digits_at(text + 5, 2), d = digits_at(text + 8, 2);
    int h = digits_at(text + 11, 2), mi = digits_at(text + 14, 2), s = digits_at(text + 17, 2);
    // A leap second (23:59:60) has no second of its own since 1970.
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
        s > 59)
        return false;
    static const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > month_days[mo - 1] || (mo == 2 && d == 29 && !leap))
        return false;
    *second = days_from_civil(y, mo, d) * 86400 + std::int64_t{h} * 3600 + std::int64_t{mi} * 60 + s;
    return true;
}

bool parse_second(const char *text, std::int64_t &second)
{
    if (std::strlen(text) == 20 && text[4] == '-')
        return parse_iso_time(text, &second);
    const char *p = text;
    bool negative = *p == '-';
    if (negative)
        ++p;
    // The digits as every number is read; "-0" is no second.
    std::uint64_t value = 0;
    // Eighteen digits fit a signed 64-bit integer, so the negation below cannot overflow.
    if (!parse_whole(p, 999999999999999999ULL, value) || *p != '\0' || (negative && value == 0))
        return false;
    second = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return true;
}
