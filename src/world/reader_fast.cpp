// The world reader's fast path: most records are taken whole at a
// glance. Every number has one valid text, so a record is valid exactly
// when its bytes are the ones its first corner implies; those are made
// and compared in one go. A record that differs anywhere is left to the
// line-by-line reader, which finds and words its errors.
#include <algorithm>
#include <cstring>

#include "world/reader_parts.h"

// The fast path's small helpers run for every record: the compiler is
// asked to inline them, calls being a good part of their cost.
#if defined(__GNUC__)
#define READER_INLINE inline __attribute__((always_inline))
#else
#define READER_INLINE inline
#endif

namespace {

// parse_tenths for the fast path: up to seven digits before the point
// are found and summed a word at a time; longer numbers, and anything
// that is not a number, go the slow way, which gives the same answer.
READER_INLINE const char *fast_tenths(const char *p, std::int64_t &tenths)
{
    bool negative = *p == '-';
    const char *q = p + (negative ? 1 : 0);
    std::uint64_t word;
    std::memcpy(&word, q, 8);
    std::uint64_t digits = word ^ 0x3030303030303030u;  // a digit byte becomes 0 to 9
    std::uint64_t not_digit = ((digits + 0x7676767676767676u) | digits) & 0x8080808080808080u;
    if (not_digit == 0)
        return parse_tenths(p, tenths);
    unsigned n = static_cast<unsigned>(__builtin_ctzll(not_digit)) / 8;  // the leading digits
    unsigned tenth = static_cast<unsigned>(q[n + 1] - '0');
    if (n == 0 || (n > 1 && q[0] == '0') || q[n] != '.' || tenth > 9)
        return nullptr;
    // The digits in the word's top bytes, zeros before them, summed in pairs.
    std::uint64_t v = digits << (8 * (8 - n));
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
    std::int64_t value = static_cast<std::int64_t>(v) * 10 + tenth;
    if (negative && value == 0)
        return nullptr;
    tenths = negative ? -value : value;
    return q + n + 2;
}

// The longest record the fast path reads: six vertex lines of numbers of
// at most 18 characters and the short lines, with room to spare.
constexpr std::size_t FAST_RECORD_ROOM = 512;

// Whether the `n` bytes at `p` (n at most 16) are those of `text`, in one
// or two word compares rather than a call.
template <std::size_t n>
READER_INLINE bool bytes_are(const char *p, const char (&text)[n])
{
    static_assert(n - 1 <= 16, "at most two words");
    std::uint64_t a = 0, b = 0, c = 0, d = 0;
    constexpr std::size_t first = n - 1 < 8 ? n - 1 : 8;
    std::memcpy(&a, p, first);
    std::memcpy(&b, text, first);
    if constexpr (n - 1 > 8) {
        std::memcpy(&c, p + n - 1 - 8, 8);
        std::memcpy(&d, text + n - 1 - 8, 8);
    }
    return a == b && c == d;
}

// The text of a number one unit (ten tenths) above or below the number
// whose text is `from`, `tenths` its value, into `to`: the whole part
// stepped by one with its carry, which costs far less than formatting;
// numbers at or near zero, whose sign may change, are formatted.
READER_INLINE std::size_t step_text(char *to, const char *from, std::size_t length, std::int64_t tenths, int step)
{
    if (tenths < 10 || (step < 0 && tenths < 100) || (step > 0 && from[0] == '9'))
        return format_tenths(to, tenths + std::int64_t{10} * step);
    std::memcpy(to, from, 24);
    std::size_t i = length - 3;  // the whole part's last digit
    if (step > 0) {
        for (; to[i] == '9'; --i)
            to[i] = '0';
        ++to[i];
    } else {
        for (; to[i] == '0'; --i)
            to[i] = '9';
        --to[i];
        if (to[0] == '0') {  // 10.0 less one is 9.0, not 09.0
            std::memmove(to, to + 1, length - 1);
            --length;
        }
    }
    return length;
}

// A number's text, at most 18 characters: copied 24 bytes at a time,
// which the compiler does in a few moves (both sides have the room).
READER_INLINE char *put_number(char *p, const char *text, std::size_t length)
{
    std::memcpy(p, text, 24);
    return p + length;
}

// One vertex line "x y z    u  v\r\n" from the numbers' texts.
READER_INLINE char *put_vertex(char *p, const char *x, std::size_t xn, const char *y_part, const char *z,
                        std::size_t zn, const char *uv)
{
    p = put_number(p, x, xn);
    std::memcpy(p, y_part, 5);  // " 1.0 " or " 0.0 "
    p = put_number(p + 5, z, zn);
    std::memcpy(p, uv, 14);  // "    u  v\r\n"
    return p + 14;
}

}  // namespace

bool fast_record(world_reader &r, world_record &record)
{
    if (r.end - r.next < FAST_RECORD_ROOM && (!read_more(r) || r.end - r.next < FAST_RECORD_ROOM))
        return false;
    const char *p = r.buffer + r.next;
    const char *start = p;
    bool along_x = p[0] == '\r';
    if (along_x) {
        if (p[1] != '\n')
            return false;
        p += 2;
    }
    // "$ M", "& T", then "@ 1" for a wall along x or "", "@ 0" along z.
    if (p[0] != '$' || p[1] != ' ' || (p[2] != '0' && p[2] != '1') || p[3] != '\r' ||
        p[4] != '\n' || p[5] != '&' || p[6] != ' ' || static_cast<unsigned>(p[7] - '0') > 9 ||
        p[8] != '\r' || p[9] != '\n')
        return false;
    int marker = p[2] - '0', texture = p[7] - '0';
    if (marker == 1 ? texture != 9 : texture > 4)
        return false;
    p += 10;
    if (along_x ? !bytes_are(p, "@ 1\r\n") : !bytes_are(p, "\r\n@ 0\r\n"))
        return false;
    p += along_x ? 5 : 7;
    // The first corner, the top of the wall's start: its numbers' texts.
    const char *x = p;
    std::int64_t x_tenths, z_tenths;
    if ((p = fast_tenths(p, x_tenths)) == nullptr)
        return false;
    std::size_t xn = static_cast<std::size_t>(p - x);
    if (!bytes_are(p, " 1.0 "))
        return false;
    const char *z = p + 5;
    if ((p = fast_tenths(z, z_tenths)) == nullptr)
        return false;
    std::size_t zn = static_cast<std::size_t>(p - z);
    if (!bytes_are(p, "    0.0  1.0\r\n"))
        return false;
    p += 14;
    std::size_t first = static_cast<std::size_t>(p - x);
    // The wall's end: one unit on along x, one unit down along z.
    char end_text[48];
    std::int64_t end_tenths = along_x ? x_tenths + 10 : z_tenths - 10;
    std::size_t en = along_x ? step_text(end_text, x, xn, x_tenths, 1)
                             : step_text(end_text, z, zn, z_tenths, -1);
    const char *ex = along_x ? end_text : x, *ez = along_x ? z : end_text;
    std::size_t exn = along_x ? en : xn, ezn = along_x ? zn : en;
    // Every byte the rest of the record must be.
    char expected[FAST_RECORD_ROOM + 64];
    char *e = expected;
    e = put_vertex(e, x, xn, " 0.0 ", z, zn, "    0.0  0.0\r\n");
    e = put_vertex(e, ex, exn, " 0.0 ", ez, ezn, "    1.0  0.0\r\n");
    const char texture_line[7] = {'\r', '\n', '&', ' ', static_cast<char>('0' + texture), '\r', '\n'};
    std::memcpy(e, texture_line, 7);
    std::copy_n(along_x ? "\r\n@ 1\r\n" : "\r\n@ 0\r\n", 7, e + 7);
    e += 14;
    std::copy_n(x, first, e);  // the first corner again
    e += first;
    e = put_vertex(e, ex, exn, " 1.0 ", ez, ezn, "    1.0  1.0\r\n");
    e = put_vertex(e, ex, exn, " 0.0 ", ez, ezn, "    1.0  0.0\r\n");
    std::size_t rest = static_cast<std::size_t>(e - expected);
    if (std::memcmp(p, expected, rest) != 0)
        return false;
    p += rest;

    r.next += static_cast<std::size_t>(p - start);
    record.line = r.line + (along_x ? 2 : 1);
    r.line += 14;
    r.triangles += 2;
    ++r.walls;
    ++r.fast_records;
    r.marked += marker;
    r.previous_kind = KIND_VERTEX;
    record.orientation = along_x ? ALONG_X : ALONG_Z;
    record.marker = marker;
    record.texture = texture;
    std::int64_t x1 = along_x ? end_tenths : x_tenths, z1 = along_x ? z_tenths : end_tenths;
    record.corners[0] = {x_tenths, 10, z_tenths, 0, 10};
    record.corners[1] = {x_tenths, 0, z_tenths, 0, 0};
    record.corners[2] = {x1, 0, z1, 10, 0};
    record.corners[3] = record.corners[0];
    record.corners[4] = {x1, 10, z1, 10, 10};
    record.corners[5] = record.corners[2];
    return true;
}
