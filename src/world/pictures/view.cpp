#include "world/pictures/view.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "world/pictures/map.h"
#include "world/textures/textures.h"

extern const char VIEW_HTML[];
extern const std::size_t VIEW_HTML_SIZE;
extern const char VIEW_SCRIPT[];
extern const std::size_t VIEW_SCRIPT_SIZE;
extern const char VIEW_MAKER[];
extern const std::size_t VIEW_MAKER_SIZE;

namespace {

// The file's name as HTML text, and as a JSON string's inside. Neither
// may hold "</": the page's data sits in a script element.
std::string html_escaped(const char *name)
{
    std::string s;
    // One pass, a character at a time, so the & of an entity just added is not escaped again.
    for (const char *p = name; *p != '\0'; ++p)
        switch (*p) {
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '&': s += "&amp;"; break;
        case '"': s += "&quot;"; break;
        default: s += *p;
        }
    return s;
}

std::string json_escaped(const char *name)
{
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (const char *p = name; *p != '\0'; ++p) {
        // Unsigned, so that bytes from 0x80 up are not taken for negative numbers below 0x20; they
        // pass through unchanged.
        auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') {
            s += "\\u00";
            s += hex[c >> 4];
            s += hex[c & 15];
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

// The bytes of the grid's occupied box, row by row, in base64.
void base64(output_buffer &out, const world_grid &g)
{
    static const char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The bytes held carry over from one row to the next, so the box is one base64 stream with
    // padding only at its end.
    std::uint32_t v = 0;
    int held = 0;  // bytes in v
    for (std::int64_t z = g.used_z0; z <= g.used_z1; ++z) {
        const unsigned char *row = &grid_point(g, g.used_x0, z);
        for (std::int64_t i = 0; i <= g.used_x1 - g.used_x0; ++i) {
            v = (v << 8) | row[i];
            if (++held < 3)
                continue;
            char *p = output_reserve(out, 4);
            p[0] = digits[v >> 18];
            p[1] = digits[(v >> 12) & 63];
            p[2] = digits[(v >> 6) & 63];
            p[3] = digits[v & 63];
            output_commit(out, p + 4);
            v = 0;
            held = 0;
        }
    }
    if (held > 0) {
        // The missing bytes count as zeros and show as =: a single byte 1 left over makes v
        // 0x010000, written "AQ==".
        v <<= 8 * (3 - held);
        char four[4] = {digits[v >> 18], digits[(v >> 12) & 63],
                        held == 2 ? digits[(v >> 6) & 63] : '=', '='};
        output_text(out, four, 4);
    }
}


// The direction from one cell to the next, as the page names it.
const char *facing(const maze_cells &m, std::int64_t from, std::int64_t to)
{
    // Rows grow to the north and columns to the west. The row steps must be tested first: in a
    // maze of one column the next row is also from + 1, and would be taken for "w".
    if (to == from + m.columns)
        return "n";
    if (to == from - m.columns)
        return "s";
    if (to == from + 1)
        return "w";
    return "e";
}

// The bytes of the grid's occupied box in base64.
std::uint64_t base64_size(const world_grid &g)
{
    auto points = static_cast<std::uint64_t>(g.used_x1 - g.used_x0 + 1) *
                  static_cast<std::uint64_t>(g.used_z1 - g.used_z0 + 1);
    // Must agree with what base64 writes, four characters for each three bytes begun: 100 points
    // give 102 / 3 * 4 = 136.
    return (points + 2) / 3 * 4;
}

// The page's data up to its walls: the maze's size, its ends, the marked
// wall, the colours, the images of the textures and the grid's box.
std::string data_head(const world_summary &s, const maze_cells &m, const char *name,
                      const texture_set &textures)
{
    maze_walk walk{};
    walk_from(m, m.exit, walk);
    std::int64_t start = walk.farthest, first_step = next_on_way(m, walk, start);
    // Along the way out; a maze of one cell, whose start is its exit, has
    // no way and no open side: it faces n.
    const char *face = first_step >= 0 ? facing(m, start, first_step) : "n";
    const world_grid &g = s.grid;
    const world_record &k = s.marked;
    std::int64_t kz = (k.corners[0].z < k.corners[2].z ? k.corners[0].z : k.corners[2].z) / 10;
    auto cell = [&](std::int64_t c) {
        return "[" + std::to_string(column_of(m, c)) + "," + std::to_string(row_of(m, c)) + "]";
    };
    std::string head = "{\"title\":\"maze-world view: " + json_escaped(name) + "\",\"columns\":" +
                  std::to_string(m.columns) + ",\"rows\":" + std::to_string(m.rows) +
                  ",\"exit\":" + cell(m.exit) + ",\"start\":" + cell(start) + ",\"facing\":\"" +
                  face + "\",\"marked\":[" + std::to_string(k.orientation) + "," +
                  std::to_string(k.corners[0].x / 10) + "," + std::to_string(kz) +
                  "],\"colours\":[";
    for (int t = 0; t <= 9; ++t) {
        char colour[16];
        unsigned rgb = t == 9 ? MARKED_WALL_COLOUR : texture_colour(t);
        static const char hex[] = "0123456789abcdef";
        colour[0] = '"';
        colour[1] = '#';
        for (int i = 0; i < 6; ++i)
            colour[2 + i] = hex[(rgb >> (20 - 4 * i)) & 15];
        colour[8] = '"';
        colour[9] = t == 9 ? ']' : ',';
        head.append(colour, 10);
    }
    head += ",\"textures\":[";
    for (int i = 0; i < TEXTURE_COUNT; ++i)
        head += (i == 0 ? "\"" : ",\"") + base64_of(textures.png[i]) + "\"";
    head += "]";
    head += ",\"x0\":" + std::to_string(g.used_x0) + ",\"z0\":" + std::to_string(g.used_z0) +
            ",\"width\":" + std::to_string(g.used_x1 - g.used_x0 + 1) + ",\"height\":" +
            std::to_string(g.used_z1 - g.used_z0 + 1) + ",\"walls\":\"";
    return head;
}

const char DATA_TAIL[] = "\"}";

// The page with its markers filled in, the title, the data and the script,
// given piece by piece to `text` (its pieces of text) and `walls` (the
// walls in base64, the page's bulk).
template <typename Text, typename Walls>
void each_piece(const view_page &made, Text text, Walls walls)
{
    std::string page(VIEW_HTML, VIEW_HTML_SIZE);
    const std::string &title = made.title;
    std::size_t at = 0;
    for (;;) {
        std::size_t marker = page.find('@', at);
        if (marker == std::string::npos) {
            text(page.data() + at, page.size() - at);
            return;
        }
        text(page.data() + at, marker - at);
        if (page.compare(marker, 7, "@TITLE@") == 0) {
            text(title.data(), title.size());
            at = marker + 7;
        } else if (page.compare(marker, 6, "@DATA@") == 0) {
            const std::string &head = made.head;
            text(head.data(), head.size());
            walls();
            text(DATA_TAIL, sizeof DATA_TAIL - 1);
            at = marker + 6;
        } else if (page.compare(marker, 8, "@SCRIPT@") == 0) {
            text(VIEW_SCRIPT, VIEW_SCRIPT_SIZE);
            at = marker + 8;
        } else if (page.compare(marker, 7, "@MAKER@") == 0) {
            // The maze maker, in base64: none where the build made none.
            static const std::string maker = base64_of(std::string(VIEW_MAKER, VIEW_MAKER_SIZE));
            text(maker.data(), maker.size());
            at = marker + 7;
        } else {
            text("@", 1);
            at = marker + 1;
        }
    }
}

}  // namespace

view_page view_page_of(const world_summary &s, const maze_cells &m, const char *name,
                       const texture_set &textures)
{
    return {"maze-world view: " + html_escaped(name), data_head(s, m, name, textures)};
}

std::uint64_t view_size(const world_summary &s, const view_page &page)
{
    std::uint64_t size = 0;
    each_piece(
        page, [&](const char *, std::size_t n) { size += n; }, [&] { size += base64_size(s.grid); });
    return size;
}

void write_view(const world_summary &s, const view_page &page, output_buffer &out)
{
    each_piece(
        page, [&](const char *t, std::size_t n) { output_text(out, t, n); }, [&] { base64(out, s.grid); });
}
