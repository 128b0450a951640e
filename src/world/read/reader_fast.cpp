// The world reader's fast path: most records are taken whole at a
// glance. Every number has one valid text, so a record is valid exactly
// when its bytes are the ones its first corner implies; those are made
// and compared in one go. A record that differs anywhere is left to the
// line-by-line reader, which finds and words its errors.
#include <algorithm>
#include <cstring>

#include "world/read/reader_parts.h"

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
READER_INLINE const char *fast_tenths(const char *p, std::int64_t &tenths, std::int64_t &whole)
{
    bool negative = *p == '-';
    const char *q = p + (negative ? 1 : 0);
    std::uint64_t word;
    std::memcpy(&word, q, 8);
    std::uint64_t digits = word ^ 0x3030303030303030u;  // a digit byte becomes 0 to 9
    std::uint64_t not_digit = ((digits + 0x7676767676767676u) | digits) & 0x8080808080808080u;
    if (not_digit == 0) {
        const char *after = parse_tenths(p, tenths);
        whole = tenths / 10;
        return after;
    }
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
    whole = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    return q + n + 2;
}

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

// The bytes of a text, without its NUL, at `p`; the place after them.
template <std::size_t n>
READER_INLINE char *put_text(char *p, const char (&text)[n])
{
    std::memcpy(p, text, n - 1);
    return p + n - 1;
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

// Writes the first `n` bytes (at most 8) of `text` at `at`, keeping the
// rest of the 8 bytes there: a patch in place of a call.
READER_INLINE void patch(char *at, const char *text, std::size_t n)
{
    static const unsigned char ones[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::uint64_t mask, old, add;
    std::memcpy(&mask, ones + 8 - n, 8);  // n bytes of ones first, in memory's order
    std::memcpy(&old, at, 8);
    std::memcpy(&add, text, 8);
    old = (old & ~mask) | (add & mask);
    std::memcpy(at, &old, 8);
}

// Makes the template of a whole record anew: the record that a wall of
// this orientation with these numbers' texts has, and where its parts
// stand. The marker and texture digits are patched in for each record.
void make_template(record_template &t, bool along_x, const char *x, std::size_t xn,
                   const char *x1, std::size_t x1n, const char *z, std::size_t zn,
                   const char *z1, std::size_t z1n)
{
    char *b = t.bytes;
    char *e = b;
    if (along_x) {
        e = put_text(e, "\r\n$ 0\r\n& 0\r\n@ 1\r\n");
        t.marker_at = 4;
        t.texture_at[0] = 9;
    } else {
        e = put_text(e, "$ 0\r\n& 0\r\n\r\n@ 0\r\n");
        t.marker_at = 2;
        t.texture_at[0] = 7;
    }
    auto at = [&] { return static_cast<std::size_t>(e - b); };
    t.x_at[0] = at();
    e = put_vertex(e, x, xn, " 1.0 ", z, zn, "    0.0  1.0\r\n");
    t.x_at[1] = at();
    e = put_vertex(e, x, xn, " 0.0 ", z, zn, "    0.0  0.0\r\n");
    t.x1_at[0] = at();
    e = put_vertex(e, x1, x1n, " 0.0 ", z1, z1n, "    1.0  0.0\r\n");
    t.texture_at[1] = at() + 4;
    e = along_x ? put_text(e, "\r\n& 0\r\n\r\n@ 1\r\n") : put_text(e, "\r\n& 0\r\n\r\n@ 0\r\n");
    t.x_at[2] = at();
    e = put_vertex(e, x, xn, " 1.0 ", z, zn, "    0.0  1.0\r\n");
    t.x1_at[1] = at();
    e = put_vertex(e, x1, x1n, " 1.0 ", z1, z1n, "    1.0  1.0\r\n");
    t.x1_at[2] = at();
    e = put_vertex(e, x1, x1n, " 0.0 ", z1, z1n, "    1.0  0.0\r\n");
    t.length = at();
    t.xn = xn;
    t.x1n = x1n;
    t.valid = true;
}

}  // namespace

// A record is taken in one of two ways. Most often the template of the
// last record of its orientation fits: its x texts have the same lengths,
// so they are patched in with the marker and texture, and one compare
// with the record says whether every other byte, its z numbers among
// them, is the template's. Else, or when the compare fails, the template
// is made anew from the record's own first line, and compared again.
bool fast_record(world_reader &r, world_wall &wall)
{
    if (r.end - r.next < FAST_RECORD_ROOM && (!read_more(r) || r.end - r.next < FAST_RECORD_ROOM))
        return false;
    const char *start = r.buffer + r.next;
    const char *p = start;
    bool along_x = p[0] == '\r';
    if (along_x) {
        if (p[1] != '\n')
            return false;
        p += 2;
    }
    // "$ M", "& T": the first ten bytes at a glance, but for the two digits.
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    std::uint64_t fixed_bytes = 0, fixed_text = 0;
    std::memcpy(&fixed_bytes, "\xff\xff\0\xff\xff\xff\xff\0", 8);
    std::memcpy(&fixed_text, "$ \0\r\n& \0", 8);
    int marker = p[2] - '0', texture = p[7] - '0';
    if ((word & fixed_bytes) != fixed_text || !bytes_are(p + 8, "\r\n") ||
        (marker == 1 ? texture != 9 : marker != 0 || static_cast<unsigned>(texture) > 4))
        return false;
    // The first corner, the top of the wall's start: its x.
    const char *x = start + 17;
    std::int64_t x_tenths, x_whole;
    const char *after_x = fast_tenths(x, x_tenths, x_whole);
    if (after_x == nullptr)
        return false;
    std::size_t xn = static_cast<std::size_t>(after_x - x);
    // The end's x: one unit on along x; along z, the start's.
    char x1_text[48];
    const char *x1 = x;
    std::size_t x1n = xn;
    if (along_x) {
        x1n = step_text(x1_text, x, xn, x_tenths, 1);
        x1 = x1_text;
    }
    record_template &t = r.templates[along_x ? 1 : 0];
    bool taken = false;
    if (t.valid && t.xn == xn && t.x1n == x1n && xn <= 8 && x1n <= 8) {
        for (std::size_t k = 0; k < 3; ++k) {
            patch(t.bytes + t.x_at[k], x, xn);
            patch(t.bytes + t.x1_at[k], x1, x1n);
        }
        t.bytes[t.marker_at] = static_cast<char>('0' + marker);
        t.bytes[t.texture_at[0]] = t.bytes[t.texture_at[1]] = static_cast<char>('0' + texture);
        taken = std::memcmp(start, t.bytes, t.length) == 0;
    }
    if (!taken) {
        // The template anew, from the first line's z: for a wall along z,
        // its end is one unit down.
        if ((along_x ? !bytes_are(start + 12, "@ 1\r\n") : !bytes_are(start + 10, "\r\n@ 0\r\n")) ||
            !bytes_are(after_x, " 1.0 "))
            return false;
        const char *z = after_x + 5;
        std::int64_t z_tenths, z_whole;
        const char *after_z = fast_tenths(z, z_tenths, z_whole);
        if (after_z == nullptr || !bytes_are(after_z, "    0.0  1.0\r\n"))
            return false;
        std::size_t zn = static_cast<std::size_t>(after_z - z);
        char z1_text[48];
        const char *z1 = z;
        std::size_t z1n = zn;
        if (!along_x) {
            z1n = step_text(z1_text, z, zn, z_tenths, -1);
            z1 = z1_text;
        }
        make_template(t, along_x, x, xn, x1, x1n, z, zn, z1, z1n);
        t.z = z_tenths;
        t.end_z = along_x ? z_tenths : z_tenths - 10;
        t.z_whole = z_whole;
        t.z_whole_number = z[zn - 1] == '0';
        t.bytes[t.marker_at] = static_cast<char>('0' + marker);
        t.bytes[t.texture_at[0]] = t.bytes[t.texture_at[1]] = static_cast<char>('0' + texture);
        if (std::memcmp(start, t.bytes, t.length) != 0)
            return false;
    }

    r.next += t.length;
    wall.line = r.line + (along_x ? 2 : 1);
    r.line += 14;
    r.triangles += 2;
    ++r.walls;
    ++r.fast_records;
    r.marked += marker;
    r.previous_kind = KIND_VERTEX;
    wall.orientation = along_x ? ALONG_X : ALONG_Z;
    wall.marker = marker;
    wall.texture = texture;
    wall.x = x_tenths;
    wall.z = t.z;
    wall.end_x = along_x ? x_tenths + 10 : x_tenths;
    wall.end_z = t.end_z;
    // On the grid when both numbers end in ".0"; a wall along z is placed
    // at its lower end.
    wall.on_grid = x[xn - 1] == '0' && t.z_whole_number;
    wall.grid_x = x_whole;
    wall.grid_z = along_x ? t.z_whole : t.z_whole - 1;
    return true;
}
