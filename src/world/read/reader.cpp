/*
 * Turns the bytes of a world file into walls, one record of 14 lines at a time, and checks each
 * line it reads against the format. read_more refills the buffer, next_line cuts a line from it,
 * classify names its kind, and take_line moves through one of two layouts until finish_record
 * accepts or refuses the whole record. All state lives in the world_reader, so reader_start or
 * reader_start_bytes must come before any reading, and reader_end after it. A broken record does
 * not stop the reading: the reader looks for the next marker line and goes on, while reader_error
 * counts the errors and keeps the text of the first. read_wall_slowly drives this loop and hands
 * over to fast_record between records where it may.
 */
#include "world/read/reader.h"

#include "io/descriptors.h"
#include "world/read/reader_parts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>


const world_rule_text WORLD_RULES[RULE_COUNT] = {
    {"line-end", "every line ends with CR LF"},
    {"line-length", "no line is longer than a world file's lines are"},
    {"line-bytes", "a line holds only printable ASCII characters"},
    {"world-file", "the file starts with a \"NUMPOLLIES\" line"},
    {"header", "the first line is \"NUMPOLLIES\" and the number of triangles"},
    {"header-count", "the header's count is the number of triangles that follow"},
    {"record-start", "a wall's record starts with an empty line and its marker line (a wall "
                     "along x) or with its marker line (a wall along z)"},
    {"marker", "a marker line is \"$ 0\", or \"$ 1\" for the marked wall"},
    {"texture", "a texture line is \"& \" and the wall's texture: 0 to 4, or 9 for the marked wall"},
    {"empty-line", "the empty lines stand where the record's layout puts them"},
    {"orientation", "an orientation line is \"@ 1\" in a wall along x and \"@ 0\" in a wall along z"},
    {"vertex", "a vertex line is \"x y z    u  v\", each number with one digit after the point"},
    {"same-texture", "the two triangles of a wall have the same texture"},
    {"corners", "the two triangles cover the wall's unit square: top of start, foot of start, "
                "foot of end; then top of start, top of end, foot of end"},
    {"one-marked", "exactly one wall is marked"},
    {"perfect-maze", "walls on the unit grid enclose a perfect maze"},
    {"reachable", "walls on the unit grid enclose a maze in which every cell can be reached"},
};

namespace {

// The two record layouts, line by line.
const int LAYOUT_ALONG_X[14] = {KIND_EMPTY,  KIND_MARKER, KIND_TEXTURE,     KIND_ORIENTATION,
                                KIND_VERTEX, KIND_VERTEX, KIND_VERTEX,      KIND_EMPTY,
                                KIND_TEXTURE, KIND_EMPTY, KIND_ORIENTATION, KIND_VERTEX,
                                KIND_VERTEX, KIND_VERTEX};
// From step 3 on the two layouts are the same, and take_line relies on it: in both, the vertices
// stand at steps 4 to 6 and 11 to 13. Only the first three lines tell a wall along x from one
// along z.
const int LAYOUT_ALONG_Z[14] = {KIND_MARKER, KIND_TEXTURE, KIND_EMPTY,       KIND_ORIENTATION,
                                KIND_VERTEX, KIND_VERTEX,  KIND_VERTEX,      KIND_EMPTY,
                                KIND_TEXTURE, KIND_EMPTY,  KIND_ORIENTATION, KIND_VERTEX,
                                KIND_VERTEX, KIND_VERTEX};

// check_line_end uses these values as indices into its table of messages, so the order here and
// there must stay the same.
enum line_end { END_CRLF, END_LF, END_CRCRLF, END_NONE };

// Filled in two stages: next_line sets length, end and bad_byte, then classify sets kind and, for
// the kinds that have one, value or vertex. The other fields keep what an earlier line left in
// them, so read them only after looking at kind.
struct line_info {
    std::size_t length;  // the whole line's, without its line end
    line_end end;
    int bad_byte;        // the first byte no world file holds, or -1
    int kind;
    int value;               // the digit of a marker, texture or orientation line
    world_vertex vertex;     // of a vertex line
};

// read_more from the read-ahead's next chunk, the unread bytes moved
// before it.
bool take_chunk(world_reader &r)
{
    char *bytes;
    // The unread bytes are handed over with the request and stand at the front of the new chunk,
    // which is why the new end is kept plus got and r.next goes back to 0.
    std::size_t kept = r.end - r.next;
    errno = 0;
    long got = read_ahead_next(r.ahead, r.buffer + r.next, kept, &bytes);
    if (got < 0) {
        r.read_error = error_or(EIO);
        r.at_end = true;
        return false;
    }
    r.buffer = bytes;
    r.next = 0;
    r.end = kept + static_cast<std::size_t>(got);
    r.buffer[r.end] = '\0';
    // The end of the file: nothing was added, but the kept bytes are still in the buffer between
    // r.next and r.end.
    if (got == 0) {
        r.at_end = true;
        return false;
    }
    r.bytes_read += got;
    if (r.bytes_read_told != nullptr)
        r.bytes_read_told(r.told_context, r.bytes_read);
    return true;
}

}  // namespace

namespace {

// Up to `room` of the bytes in memory into the buffer, as a read would.
long take_memory(world_reader &r, std::size_t room)
{
    // Once the memory is used up this gives 0, which read_more takes for the end of a file. With
    // 10 bytes left and room for 4, the calls give 4, 4, 2 and then 0.
    std::size_t n = r.memory_left < room ? r.memory_left : room;
    std::memcpy(r.buffer + r.end, r.memory, n);
    r.memory += n;
    r.memory_left -= n;
    return static_cast<long>(n);
}

}  // namespace

// Adds at least one byte after the unread ones and returns true, or returns false at the end, on a
// failure or when stopped; after that every call returns false until the reader is started again.
// The unread bytes may move, even to another buffer, so pointers into the buffer do not outlive a
// call.
bool read_more(world_reader &r)
{
    if (r.at_end || r.read_error != 0)
        return false;
    // A stop is reported as the read error EINTR, so that a caller can tell it from the end of the
    // file, which leaves read_error at 0.
    if (r.stop != nullptr && *r.stop != 0) {
        r.read_error = EINTR;
        r.at_end = true;
        return false;
    }
    // A large regular file is read ahead, the system copying the next
    // chunk while this one is read; its start is read here, while the
    // thread that reads ahead gets going.
    if (!r.ahead_tried) {
        // Tried once only, whatever comes of it. Without a read-ahead plain_left becomes -1, which
        // means that plain reads have no limit.
        r.ahead_tried = true;
        r.ahead = read_ahead_start(r.fd, READER_BUFFER_SIZE, r.plain_first);
        r.plain_left = r.ahead != nullptr ? r.plain_first : -1;
    }
    // The plain part is used up, so from here on every refill comes from the read-ahead.
    if (r.ahead != nullptr && r.plain_left == 0)
        return take_chunk(r);
    // The unread bytes move to the front to give the read the most room. When nothing is unread,
    // this moves no bytes and just sets both positions to 0.
    if (r.next != 0) {
        std::memmove(r.buffer, r.buffer + r.next, r.end - r.next);
        r.end -= r.next;
        r.next = 0;
    }
    for (;;) {
        if (r.stop != nullptr && *r.stop != 0) {
            r.read_error = EINTR;
            r.at_end = true;
            return false;
        }
        std::size_t room = READER_BUFFER_SIZE - r.end;
        // Limits the first read alone: it is set to 0 here, so the later reads get the full room.
        if (r.first_read != 0) {
            room = r.first_read < room ? r.first_read : room;
            r.first_read = 0;
        }
        // Plain reads must stop exactly where plain_left runs out: 0 is the value that hands over
        // to take_chunk, and a read going past it would make the count negative, which means no
        // limit.
        if (r.plain_left >= 0 && static_cast<std::uint64_t>(r.plain_left) < room)
            room = static_cast<std::size_t>(r.plain_left);
        errno = 0;
        long got = r.memory != nullptr ? take_memory(r, room) : read_some(r.fd, r.buffer + r.end, room);
        if (got > 0) {
            r.end += static_cast<std::size_t>(got);
            r.bytes_read += got;
            if (r.plain_left > 0)
                r.plain_left -= got;
            if (r.bytes_read_told != nullptr)
                r.bytes_read_told(r.told_context, r.bytes_read);
            // A full buffer has r.end at READER_BUFFER_SIZE, so the NUL goes one place beyond that
            // size and the buffer needs the extra byte.
            r.buffer[r.end] = '\0';
            return true;
        }
        // An interrupted read is tried again, but by way of the top of the loop, so that a signal
        // that set the stop flag ends the reading there.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            r.read_error = error_or(EIO);
        r.at_end = true;
        return false;
    }
}

namespace {

bool fill(world_reader &r)
{
    return read_more(r);
}

// The next line into r.text (cut at READER_LINE_ROOM - 1 bytes); false
// when no byte is left.
bool next_line(world_reader &r, line_info &info)
{
    // The length counts the whole line, however little of it is kept. The last two bytes are
    // tracked apart from r.text because a line may arrive in several pieces, and its CR may lie in
    // another piece than its LF or beyond the part that is kept.
    std::size_t length = 0;
    char last = 0, before_last = 0;
    bool any = false;
    info.end = END_NONE;
    for (;;) {
        if (r.next == r.end && !fill(r))
            break;
        // Tells an empty line, which has at least its LF, from the end of the file, where there is
        // no line at all.
        any = true;
        const char *start = r.buffer + r.next;
        std::size_t available = r.end - r.next;
        const char *newline = static_cast<const char *>(std::memchr(start, '\n', available));
        std::size_t take = newline != nullptr ? static_cast<std::size_t>(newline - start) : available;
        if (length < READER_LINE_ROOM - 1) {
            std::size_t room = READER_LINE_ROOM - 1 - length;
            std::memcpy(r.text + length, start, take < room ? take : room);
        }
        // A piece of no bytes changes neither: when one piece ends in CR and the next begins with
        // LF, take is 0 and last still holds the CR. A piece of one byte moves last to
        // before_last.
        if (take >= 2) {
            before_last = start[take - 2];
            last = start[take - 1];
        } else if (take == 1) {
            before_last = last;
            last = start[0];
        }
        length += take;
        r.next += take + (newline != nullptr ? 1 : 0);
        if (newline != nullptr) {
            info.end = END_LF;
            break;
        }
        // A first line longer than any header rules out a world file:
        // reading stops there, however much more would follow.
        if (r.line == 0 && length >= READER_LINE_ROOM - 1)
            break;
    }
    if (!any)
        return false;
    ++r.line;
    if (info.end == END_LF && length > 0 && last == '\r') {
        --length;
        // With "abc" CR CR LF the length goes from 5 to 4 for the first CR removed and then to 3,
        // and the line is read as "abc" with END_CRCRLF.
        info.end = length > 0 && before_last == '\r' ? END_CRCRLF : END_CRLF;
        // The line is what stands before its line end, however mangled.
        if (info.end == END_CRCRLF)
            --length;
    }
    info.length = length;
    std::size_t kept = length < READER_LINE_ROOM - 1 ? length : READER_LINE_ROOM - 1;
    r.text[kept] = '\0';
    r.text_length = kept;
    // Looked for after the CRs of the line end are cut off, so that these do not count as bad
    // while a CR inside the line does. Only the kept part of a long line is looked at.
    info.bad_byte = -1;
    // cppcheck-suppress knownConditionTrueFalse
    for (std::size_t i = 0; i < kept; ++i) {
        auto byte = static_cast<unsigned char>(r.text[i]);
        if (byte < ' ' || byte > '~') {
            info.bad_byte = byte;
            break;
        }
    }
    return true;
}

}  // namespace

// Reads a number with one digit after the point as a count of tenths and returns the place after
// it: "12.5" gives 125 and "-3.0" gives -30. A null return means the text is no such number, and
// tenths is then left alone. Each value has one spelling only: "007.0", ".5" and "-0.0" are all
// refused.
const char *parse_tenths(const char *p, std::int64_t &tenths)
{
    bool negative = *p == '-';
    p += negative ? 1 : 0;
    const char *first = p;
    std::uint64_t value = 0;
    unsigned digit;
    // Every text scanned here ends with a NUL, which stops the digits.
    while ((digit = static_cast<unsigned>(*p - '0')) < 10) {
        value = value * 10 + digit;
        ++p;
    }
    std::ptrdiff_t digits = p - first;
    // At most 15 digits before the point and one after make a value below 10^16, which fits in 64
    // bits. A longer run of digits may wrap around in the loop above, harmlessly as the type is
    // unsigned, and is refused here by its count. p[1] is read only after a point was found, so
    // never beyond the NUL.
    if (digits == 0 || digits > 15 || (digits > 1 && *first == '0') || p[0] != '.' ||
        (digit = static_cast<unsigned>(p[1] - '0')) >= 10)
        return nullptr;
    value = value * 10 + digit;
    if (negative && value == 0)
        return nullptr;
    tenths = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return p + 2;
}

namespace {

// y, u and v are 0.0 or 1.0 in every wall; these are read at a glance.
const char *zero_or_one(const char *p, std::int64_t &tenths)
{
    // Anything else goes to parse_tenths, so "0.5" still makes a vertex line of the right form;
    // check_corners refuses it later, as a wrong corner and not as a wrong line.
    if ((p[0] == '0' || p[0] == '1') && p[1] == '.' && p[2] == '0' &&
        static_cast<unsigned>(p[3] - '0') >= 10) {
        tenths = p[0] == '1' ? 10 : 0;
        return p + 3;
    }
    return parse_tenths(p, tenths);
}

// "x y z    u  v": the numbers apart by one, one, four and two spaces.
bool parse_vertex(const char *p, world_vertex &v)
{
    if ((p = parse_tenths(p, v.x)) == nullptr || *p++ != ' ')
        return false;
    if ((p = zero_or_one(p, v.y)) == nullptr || *p++ != ' ')
        return false;
    if ((p = parse_tenths(p, v.z)) == nullptr || std::memcmp(p, "    ", 4) != 0)
        return false;
    if ((p = zero_or_one(p + 4, v.u)) == nullptr || std::memcmp(p, "  ", 2) != 0)
        return false;
    p = zero_or_one(p + 2, v.v);
    // The NUL must follow at once: any text after the last number, even a space, makes the line no
    // vertex line.
    return p != nullptr && *p == '\0';
}

void classify(const world_reader &r, line_info &info)
{
    const char *t = r.text;
    info.kind = KIND_OTHER;
    // A cut line or one with a bad byte is of no known kind, even if its kept part looks right.
    // Past this check r.text is the whole line and holds no NUL of its own, so the parsing below
    // may rely on the one at its end.
    if (info.length >= READER_LINE_ROOM - 1 || info.bad_byte >= 0)
        return;
    if (info.length == 0) {
        info.kind = KIND_EMPTY;
    } else if (info.length == 3 && t[1] == ' ' && t[2] >= '0' && t[2] <= '9' &&
               (t[0] == '$' || t[0] == '&' || t[0] == '@')) {
        info.kind = t[0] == '$' ? KIND_MARKER : t[0] == '&' ? KIND_TEXTURE : KIND_ORIENTATION;
        info.value = t[2] - '0';
    } else if (parse_vertex(t, info.vertex)) {
        info.kind = KIND_VERTEX;
    }
}

// The line as a message may quote it: printable, short.
void quoted(const world_reader &r, char *out, std::size_t room)
{
    // The loop stops while three dots and the NUL still fit. At most 40 characters are quoted, so
    // the text takes 44 bytes at most.
    std::size_t n = 0;
    for (std::size_t i = 0; i < r.text_length && n + 4 < room && n < 40; ++i) {
        char c = r.text[i];
        out[n++] = c >= ' ' && c <= '~' ? c : '?';
    }
    if (r.text_length > n)
        out[n++] = '.', out[n++] = '.', out[n++] = '.';
    out[n] = '\0';
}

// Called with kinds taken from a layout, where the vertex is the only one without a case of its
// own, so the default stands for it. The same holds for kind_rule.
const char *kind_text(int kind)
{
    switch (kind) {
    case KIND_EMPTY:
        return "an empty line";
    case KIND_MARKER:
        return "a marker line \"$ 0\"";
    case KIND_TEXTURE:
        return "a texture line \"& n\"";
    case KIND_ORIENTATION:
        return "an orientation line \"@ n\"";
    default:
        return "a vertex line \"x y z    u  v\" with one digit after each point";
    }
}

world_rule kind_rule(int kind)
{
    switch (kind) {
    case KIND_EMPTY:
        return RULE_EMPTY_LINE;
    case KIND_MARKER:
        return RULE_MARKER;
    case KIND_TEXTURE:
        return RULE_TEXTURE;
    case KIND_ORIENTATION:
        return RULE_ORIENTATION;
    default:
        return RULE_VERTEX;
    }
}

void start_record(world_reader &r, const int *layout)
{
    r.layout = layout;
    r.step = 0;
    r.record_broken = false;
    // The marker line: this one, or the next one after a wall's empty line.
    r.record.line = layout == LAYOUT_ALONG_X ? r.line + 1 : r.line;
    r.record.orientation = layout == LAYOUT_ALONG_X ? ALONG_X : ALONG_Z;
    r.record.marker = 0;
    // No texture yet: this is how take_line tells the first triangle's texture line, which sets
    // the value, from the second's, which must equal it.
    r.record.texture = -1;
}

// For a line of the right kind with a wrong value. The layout stays, so the record is read to its
// last line and finish_record then refuses it; a line of the wrong kind drops the layout at once
// instead.
void broken(world_reader &r, world_rule rule, const char *detail)
{
    reader_error(r, r.line, rule, detail);
    r.record_broken = true;
}

// The corners a wall's two triangles must have, from its first corner.
bool check_corners(world_reader &r)
{
    const world_vertex &top = r.record.corners[0];
    // In tenths, so 10 is one unit. A wall along x from (3.0, 5.0) ends at x = 4.0; a wall along z
    // runs down, from z = 5.0 to z = 4.0.
    std::int64_t end_x = top.x, end_z = top.z;
    if (r.record.orientation == ALONG_X)
        end_x += 10;
    else
        end_z -= 10;
    const world_vertex expected[6] = {
        {top.x, 10, top.z, 0, 10}, {top.x, 0, top.z, 0, 0}, {end_x, 0, end_z, 10, 0},
        {top.x, 10, top.z, 0, 10}, {end_x, 10, end_z, 10, 10}, {end_x, 0, end_z, 10, 0},
    };
    // Only the first corner that differs is reported, at its own line, with the numbers that would
    // be right there.
    for (int i = 0; i < 6; ++i) {
        const world_vertex &a = r.record.corners[i];
        const world_vertex &e = expected[i];
        if (a.x != e.x || a.y != e.y || a.z != e.z || a.u != e.u || a.v != e.v) {
            char numbers[5][24];
            format_tenths(numbers[0], e.x);
            format_tenths(numbers[1], e.y);
            format_tenths(numbers[2], e.z);
            format_tenths(numbers[3], e.u);
            format_tenths(numbers[4], e.v);
            char detail[200];
            (void)std::snprintf(detail, sizeof detail,
                          "this corner is not where the wall's unit square puts it, which is "
                          "\"%s %s %s    %s  %s\"",
                          numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]);
            reader_error(r, r.corner_lines[i], RULE_CORNERS, detail);
            return false;
        }
    }
    return true;
}

// A record's last line was read: the checks that need the whole record.
bool finish_record(world_reader &r)
{
    // Cleared first, whatever the checks find, so that the next line is read as the start of a
    // record.
    r.layout = nullptr;
    const world_record &w = r.record;
    if (!r.record_broken) {
        bool marked = w.marker == 1;
        // Marker 1 and texture 9 must come together: 9 on an unmarked wall is refused just as 0 to
        // 4 is on the marked one.
        if ((marked && w.texture != 9) || (!marked && w.texture > 4)) {
            char detail[120];
            (void)std::snprintf(detail, sizeof detail, marked ? "the marked wall's texture is %d, not 9"
                                                        : "a wall's texture is %d, not 0 to 4",
                          w.texture);
            // w.line is the marker line, and in both layouts the first texture line comes right
            // after it.
            reader_error(r, w.line + 1, RULE_TEXTURE, detail);
            r.record_broken = true;
        }
    }
    if (r.record_broken || !check_corners(r))
        return false;
    ++r.walls;
    r.marked += w.marker;
    return true;
}

// Takes one line of the records; true when it completes a good record.
bool take_line(world_reader &r, const line_info &info)
{
    char line[64];
    char detail[200];
    if (r.layout == nullptr) {
        // After a broken record an empty line proves nothing, since records hold empty lines
        // inside too. So those are passed over without a further error, until a marker line shows
        // where a record starts.
        bool resyncing = r.record_broken;
        if (info.kind == KIND_MARKER) {
            // The empty line that opens a wall along x was passed over while looking for the
            // marker, so the kind of the line before decides the layout. A wall along z has its
            // marker right after the previous record's last vertex.
            start_record(r, r.previous_kind == KIND_EMPTY && resyncing ? LAYOUT_ALONG_X
                                                                         : LAYOUT_ALONG_Z);
            if (r.layout == LAYOUT_ALONG_X) {
                // start_record expected the marker one line further on, but this line is the
                // marker already: the line number is put right, and step 1 skips the empty line
                // that has gone by.
                r.record.line = r.line;
                r.step = 1;
            }
        } else if (info.kind == KIND_EMPTY && !resyncing) {
            start_record(r, LAYOUT_ALONG_X);
        } else {
            if (!resyncing) {
                quoted(r, line, sizeof line);
                (void)std::snprintf(detail, sizeof detail,
                              "a wall's record starts with an empty line or a marker line, "
                              "not \"%s\"",
                              line);
                reader_error(r, r.line, RULE_RECORD_START, detail);
                r.record_broken = true;
            }
            return false;
        }
    }
    int expected = r.layout[r.step];
    if (info.kind != expected) {
        quoted(r, line, sizeof line);
        (void)std::snprintf(detail, sizeof detail, "%s belongs here, not \"%s\"", kind_text(expected),
                      line);
        reader_error(r, r.line, kind_rule(expected), detail);
        // Dropping the layout before the call below makes the same line start a new record. Both
        // ways of starting one then expect a marker at their step, so the call cannot repeat
        // itself a second time.
        r.layout = nullptr;
        r.record_broken = true;
        // A marker line starts the next record: read on from it.
        return info.kind == KIND_MARKER && take_line(r, info);
    }
    switch (info.kind) {
    case KIND_MARKER:
        r.record.marker = info.value;
        if (info.value > 1) {
            (void)std::snprintf(detail, sizeof detail, "the marker is 0 or 1, not %d", info.value);
            broken(r, RULE_MARKER, detail);
        }
        break;
    case KIND_TEXTURE:
        if (r.record.texture < 0) {
            r.record.texture = info.value;
        } else if (info.value != r.record.texture) {
            (void)std::snprintf(detail, sizeof detail,
                          "the second triangle's texture, %d, is not the first's, %d", info.value,
                          r.record.texture);
            broken(r, RULE_SAME_TEXTURE, detail);
        }
        break;
    case KIND_ORIENTATION:
        if (info.value != r.record.orientation) {
            (void)std::snprintf(detail, sizeof detail,
                          "this record is laid out as a wall along %s, so its orientation is %d, "
                          "not %d",
                          r.record.orientation == ALONG_X ? "x" : "z", r.record.orientation,
                          info.value);
            broken(r, RULE_ORIENTATION, detail);
        }
        break;
    case KIND_VERTEX: {
        // Steps 4, 5 and 6 become corners 0, 1 and 2; steps 11, 12 and 13 become 3, 4 and 5.
        int corner = r.step < 7 ? r.step - 4 : r.step - 8;
        r.record.corners[corner] = info.vertex;
        r.corner_lines[corner] = r.line;
        break;
    }
    default:
        break;
    }
    if (++r.step < 14)
        return false;
    return finish_record(r);
}

void take_header(world_reader &r, const line_info &info, bool &is_record_line)
{
    // Stays false in every case: the first line is never taken as part of a record, even when its
    // count cannot be read.
    is_record_line = false;
    const char *t = r.text;
    char line[64];
    char detail[200];
    bool too_long = info.length >= READER_LINE_ROOM - 1;
    // Only the word itself decides whether this is a world file at all. With the word right and
    // the rest wrong, the header is reported below and the walls are still read.
    if (std::strncmp(t, "NUMPOLLIES", 10) != 0 || too_long) {
        // Some other kind of file altogether: say so, and read no further.
        quoted(r, line, sizeof line);
        (void)std::snprintf(detail, sizeof detail,
                            too_long ? "not a world file: its first line is \"%s\", longer than "
                                       "a world file's first line"
                                     : "not a world file: its first line is \"%s\", not "
                                       "\"NUMPOLLIES\" and the number of triangles",
                            line);
        reader_error(r, 0, RULE_WORLD_FILE, detail);
        r.not_world = true;
        return;
    }
    if (info.length < READER_LINE_ROOM - 1 && info.bad_byte < 0 &&
        std::strncmp(t, "NUMPOLLIES ", 11) == 0) {
        const char *p = t + 11;
        std::int64_t count = 0;
        const char *first = p;
        // Stops after 10 digits, so the count stays below 10^10 and cannot overflow. An eleventh
        // digit is then found where the NUL should be, and the header is refused.
        while (*p >= '0' && *p <= '9' && p - first < 10)
            count = count * 10 + (*p++ - '0');
        // "0" is a count but "012" is not. When the header is refused, header_count keeps its -1
        // and finish_file leaves out the comparison.
        if (p != first && *p == '\0' && (p - first == 1 || *first != '0') && count <= INT32_MAX) {
            r.header_count = count;
            return;
        }
    }
    quoted(r, line, sizeof line);
    (void)std::snprintf(detail, sizeof detail,
                  "the first line is \"NUMPOLLIES\" and the number of triangles, not \"%s\"", line);
    reader_error(r, r.line, RULE_HEADER, detail);
}

void check_line_end(world_reader &r, const line_info &info)
{
    static const char *const problems[] = {nullptr, "the line ends with LF alone, not CR LF",
                                           "the line ends with CR CR LF, not CR LF",
                                           "the last line has no line end"};
    // One line can break all three rules; the order of the checks decides which of them is shown,
    // as reader_error keeps the first.
    if (info.end != END_CRLF)
        reader_error(r, r.line, RULE_LINE_END, problems[info.end]);
    if (info.length >= READER_LINE_ROOM - 1)
        reader_error(r, r.line, RULE_LINE_LENGTH, "the line is longer than a world file's lines are");
    if (info.bad_byte >= 0) {
        char detail[80];
        (void)std::snprintf(detail, sizeof detail,
                            "the line holds a byte that no world file holds (0x%02x)", info.bad_byte);
        reader_error(r, r.line, RULE_LINE_BYTES, detail);
    }
}

// At the end: the header's count against the triangles that followed.
void finish_file(world_reader &r)
{
    if (r.line == 0) {
        reader_error(r, 0, RULE_WORLD_FILE, "not a world file: the file is empty");
        r.not_world = true;
        return;
    }
    // An empty line after the last good record also ends up here, since it opened the layout of a
    // wall along x.
    if (r.layout != nullptr) {
        reader_error(r, r.line, RULE_RECORD_START, "the file ends inside a wall's record");
        r.layout = nullptr;
    }
    // Each wall has two texture lines and each counts as a triangle, so 3 walls make 6. Texture
    // lines in broken records count too, so that a bad wall does not also make the header look
    // wrong.
    if (r.header_count >= 0 && r.header_count != r.triangles) {
        char detail[200];
        (void)std::snprintf(detail, sizeof detail,
                      "the header declares %lld triangles, but %lld follow: it should read "
                      "\"NUMPOLLIES %lld\"",
                      static_cast<long long>(r.header_count), static_cast<long long>(r.triangles),
                      static_cast<long long>(r.triangles));
        reader_error(r, 1, RULE_HEADER_COUNT, detail);
    }
}

}  // namespace

void reader_start_bytes(world_reader &reader, const char *bytes, std::size_t length)
{
    // Must come first, as it resets every field that is set below.
    reader_start(reader, -1);
    // A memory pointer that is not null is what makes read_more read from memory instead of the
    // descriptor, so null bytes become an empty string. The bytes are not copied here and must
    // stay in place until they have been read.
    reader.memory = bytes != nullptr ? bytes : "";
    reader.memory_left = length;
    // Bytes in memory are neither read ahead nor on threads: they are there.
    reader.ahead_tried = true;
    reader.parallel_least = INT64_MAX;
}

// The buffer may point into a chunk of the read-ahead, so it goes back to the reader's own space.
// Later reads find the end at once, and a second call does no harm.
void reader_end(world_reader &reader)
{
    if (reader.ahead != nullptr)
        read_ahead_end(reader.ahead);
    reader.ahead = nullptr;
    reader.buffer = reader.space;
    reader.next = reader.end = 0;
    reader.at_end = true;
}

// Sets every field without looking at the old ones, so a reader with a read-ahead still going must
// pass through reader_end first. Callers that want other sizes or limits set them after this call
// and before the first read.
void reader_start(world_reader &reader, int fd, const stop_flag *stop)
{
    reader.buffer = reader.space;
    reader.ahead = nullptr;
    reader.ahead_tried = false;
    reader.plain_first = READER_PLAIN_FIRST;
    reader.plain_left = -1;
    reader.parallel_least = READER_PARALLEL_LEAST;
    reader.parallel_chunk = READER_PARALLEL_CHUNK;
    reader.parallel_threads = 0;
    reader.fd = fd;
    reader.memory = nullptr;
    reader.memory_left = 0;
    reader.read_error = 0;
    reader.stop = stop;
    reader.bytes_read_told = nullptr;
    reader.told_context = nullptr;
    reader.at_end = false;
    reader.not_world = false;
    reader.fast = true;
    reader.first_read = 0;
    reader.fast_records = 0;
    reader.parallel_records = 0;
    reader.fast_ok = false;
    reader.templates[0].valid = reader.templates[1].valid = false;
    reader.bytes_read = 0;
    reader.next = reader.end = 0;
    reader.line = 0;
    reader.header_count = -1;
    reader.triangles = 0;
    reader.walls = 0;
    reader.marked = 0;
    reader.errors = 0;
    // Not 0, since 0 is the line given for errors about the file as a whole.
    reader.first_error_line = -1;
    reader.first_error_rule = RULE_COUNT;
    reader.first_error[0] = '\0';
    reader.layout = nullptr;
    reader.step = 0;
    reader.record_broken = false;
    reader.previous_kind = KIND_OTHER;
}

// The detail is copied, and cut to the room there is, so callers may pass a local buffer.
void reader_error(world_reader &reader, std::int64_t line, world_rule rule, const char *detail)
{
    // The first error found is the one to show: the file is read in
    // order, and the errors of the file as a whole, found at its end, are
    // often the others' consequences.
    if (reader.errors++ != 0)
        return;
    reader.first_error_line = line;
    reader.first_error_rule = rule;
    (void)std::snprintf(reader.first_error, sizeof reader.first_error, "%s", detail);
}

// Builds all six corners from the wall's two ends, in the order and with the values that
// check_corners demands, so a wall that passed that check gets back the corners it was read from.
world_record record_of(const world_wall &w)
{
    world_record r{};
    r.line = w.line;
    r.orientation = w.orientation;
    r.marker = w.marker;
    r.texture = w.texture;
    r.corners[0] = {w.x, 10, w.z, 0, 10};
    r.corners[1] = {w.x, 0, w.z, 0, 0};
    r.corners[2] = {w.end_x, 0, w.end_z, 10, 0};
    r.corners[3] = r.corners[0];
    r.corners[4] = {w.end_x, 10, w.end_z, 10, 10};
    r.corners[5] = r.corners[2];
    return r;
}

bool read_record(world_reader &reader, world_record &record)
{
    world_wall wall;
    if (!read_wall(reader, wall))
        return false;
    record = record_of(wall);
    return true;
}

// Reads lines until a good record is complete. Broken records are passed over without a return, so
// false means that no more walls come, not whether the file was right: errors, read_error and
// not_world tell that.
bool read_wall_slowly(world_reader &reader, world_wall &wall)
{
    line_info info;
    for (bool first = true;; first = false) {
        // Between records the fast path may try again, but for the record
        // it has just left to this reader.
        reader.fast_ok = reader.fast && reader.line >= 1 && reader.layout == nullptr &&
                         !reader.record_broken && !reader.not_world;
        if (!first && reader.fast_ok && fast_record(reader, wall))
            return true;
        if (reader.not_world || !next_line(reader, info))
            break;
        bool is_record_line = true;
        if (reader.line == 1) {
            take_header(reader, info, is_record_line);
            if (reader.not_world)
                return false;
        }
        check_line_end(reader, info);
        classify(reader, info);
        if (!is_record_line)
            continue;
        if (info.kind == KIND_TEXTURE)
            ++reader.triangles;
        bool done = take_line(reader, info);
        // Set only after take_line, which needs the kind of the line before this one to choose a
        // layout.
        reader.previous_kind = info.kind;
        if (done) {
            reader.fast_ok = reader.fast && !reader.not_world;
            const world_record &w = reader.record;
            // z comes from corner 2, the far end: a wall along z runs down from its first corner,
            // so this is its lower end, and along x both ends have the same z. From z = 5.0 to 4.0
            // gives 40, grid row 4. The divisions drop any tenths, so the grid place counts only
            // when both remainders are 0.
            std::int64_t x = w.corners[0].x, z = w.corners[2].z;
            wall = {w.line, w.orientation, w.marker, w.texture, x, w.corners[0].z,
                    w.corners[2].x, z, x % 10 == 0 && z % 10 == 0, x / 10, z / 10};
            return true;
        }
    }
    // After a read error the rest of the file is unknown, so a count that does not match or a
    // record cut short would say nothing about the file.
    if (reader.read_error == 0 && !reader.not_world)
        finish_file(reader);
    return false;
}

// The reverse of parse_tenths: 125 gives "12.5" and -5 gives "-0.5". The longest result, for the
// lowest 64-bit value, takes 21 characters and the NUL, so the caller's text needs 22 bytes. The
// length returned leaves out the NUL.
std::size_t format_tenths(char *text, std::int64_t tenths)
{
    // Negated as an unsigned number, because the lowest 64-bit value has no positive counterpart.
    std::uint64_t magnitude = tenths < 0 ? 0 - static_cast<std::uint64_t>(tenths)
                                         : static_cast<std::uint64_t>(tenths);
    char digits[24];
    char *end = digits + sizeof digits, *p = end;
    *--p = static_cast<char>('0' + magnitude % 10);
    *--p = '.';
    magnitude /= 10;
    // Runs at least once, so that a value below 1 still gets its 0 before the point.
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (tenths < 0)
        *--p = '-';
    std::size_t length = static_cast<std::size_t>(end - p);
    std::memcpy(text, p, length);
    text[length] = '\0';
    return length;
}
