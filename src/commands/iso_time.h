// The clock seconds that replay takes: whole seconds since 1970 (UTC), or
// a time written as YYYY-MM-DDTHH:MM:SSZ, read strictly: every separator
// in its place, a real date of the Gregorian calendar, UTC.
#pragma once

#include <cstdint>

// Days from 1970-01-01 to the given date of the Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d);

// A time as YYYY-MM-DDTHH:MM:SSZ; false when it is not one.
bool parse_iso_time(const char *text, std::int64_t *second);

// Whole seconds since 1970 (an optional '-', at most 18 digits, read as
// every number is), or a time as parse_iso_time reads it.
bool parse_second(const char *text, std::int64_t &second);
