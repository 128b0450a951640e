#include "world/pictures/map.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Where the map's picture lies: the walls' extent in tenths, and the grid
// of cells the walls along x span, for the numbers at the edges.
struct map_frame {
    std::int64_t min_x, max_x, min_z, max_z;  // tenths
    std::int64_t columns, rows;
};

bool whole(std::int64_t tenths)
{
    return tenths % 10 == 0;
}

void text(output_buffer &out, const char *t)
{
    output_text(out, t, std::strlen(t));
}

// A pixel position from tenths of a unit: whole pixels where the maze's
// numbers are whole, else with one decimal.
void pixel(output_buffer &out, std::int64_t tenths_times_scale)
{
    // tenths_times_scale / 10 pixels
    std::int64_t units = tenths_times_scale / 10, rest = tenths_times_scale % 10;
    if (rest < 0) {
        rest += 10;
        --units;
    }
    output_int(out, units);
    if (rest != 0) {
        char digits[2] = {'.', static_cast<char>('0' + rest)};
        output_text(out, digits, 2);
    }
}

void px(output_buffer &out, const map_frame &f, std::int64_t x)
{
    pixel(out, MAP_MARGIN * 10 + (f.max_x - x) * MAP_SCALE);
}

void py(output_buffer &out, const map_frame &f, std::int64_t z)
{
    pixel(out, MAP_MARGIN * 10 + (f.max_z - z) * MAP_SCALE);
}

// One wall as a subpath, its ends in tenths.
void subpath(output_buffer &out, const map_frame &f, std::int64_t x0, std::int64_t z0,
             std::int64_t x1, std::int64_t z1)
{
    text(out, "M");
    px(out, f, x0);
    text(out, " ");
    py(out, f, z0);
    if (z0 == z1) {
        text(out, "H");
        px(out, f, x1);
    } else {
        text(out, "V");
        py(out, f, z1);
    }
}

void colour(output_buffer &out, unsigned rgb)
{
    static const char hex[] = "0123456789abcdef";
    char c[7] = {'#'};
    for (int i = 0; i < 6; ++i)
        c[1 + i] = hex[(rgb >> (20 - 4 * i)) & 0xF];
    output_text(out, c, 7);
}

// A step for the numbers at the edges that keeps them at most 50 a side.
std::int64_t label_step(std::int64_t count)
{
    static const std::int64_t steps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
    for (std::int64_t step : steps)
        // cppcheck-suppress useStlAlgorithm
        if (count / step <= 50)
            return step;
    return count / 50 + 1;
}

void label(output_buffer &out, std::int64_t x10, std::int64_t y10, std::int64_t number)
{
    text(out, "<text x=\"");
    pixel(out, x10);
    text(out, "\" y=\"");
    pixel(out, y10);
    text(out, "\">");
    output_int(out, number);
    text(out, "</text>\n");
}

// The numbers of the labelled columns and rows: every step-th, the first
// and the last; a few dozen whatever the numbers are.
template <typename Each>
void each_label(std::int64_t first, std::int64_t last, std::int64_t step, Each each)
{
    if (last < first)
        return;
    each(first);
    for (std::int64_t n = (first / step + 1) * step; n < last; n += step)
        each(n);
    if (last != first)
        each(last);
}

void begin_map(output_buffer &out, const map_frame &f, const world_summary &s,
               const map_options &o)
{
    std::int64_t maze_width = (f.max_x - f.min_x) * MAP_SCALE;   // tenths of pixels
    std::int64_t maze_height = (f.max_z - f.min_z) * MAP_SCALE;
    std::int64_t width = maze_width + 2 * MAP_MARGIN * 10 + 1900;
    std::int64_t height = std::max<std::int64_t>(maze_height + 2 * MAP_MARGIN * 10, 2600);
    text(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
    pixel(out, width);
    text(out, "\" height=\"");
    pixel(out, height);
    text(out, "\" viewBox=\"0 0 ");
    pixel(out, width);
    text(out, " ");
    pixel(out, height);
    text(out, "\">\n<title>Maze map: ");
    output_int(out, s.walls);
    text(out, " walls</title>\n<style>\n"
              "path { fill: none; stroke-width: 2; stroke-linecap: square; }\n"
              "path.marked { stroke-width: 6; }\n"
              "path.way { stroke-width: 4; stroke-linecap: round; stroke-linejoin: round; "
              "stroke: #ff00cc; }\n"
              "text { font-family: sans-serif; font-size: 10px; fill: #333333; }\n");
    text(out, "path.walls { stroke: ");
    colour(out, PLAIN_WALL_COLOUR);
    text(out, "; }\npath.marked { stroke: ");
    colour(out, MARKED_WALL_COLOUR);
    text(out, "; }\n");
    if (o.textures)
        for (int t = 0; t <= 9; ++t) {
            text(out, "path.t");
            output_int(out, t);
            text(out, " { stroke: ");
            // Each texture number as its walls look from afar.
            colour(out, texture_mean_colour(t));
            text(out, "; }\n");
        }
    text(out, "</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");

    // Column numbers above and below, row numbers left and right, each at
    // the middle of its cell.
    std::int64_t step = label_step(std::max(f.columns, f.rows));
    text(out, "<g text-anchor=\"middle\">\n");
    each_label(1, f.columns, step, [&](std::int64_t c) {
        std::int64_t x = MAP_MARGIN * 10 + (f.max_x - (c * 10 + 5)) * MAP_SCALE;
        label(out, x, MAP_MARGIN * 10 + (f.max_z - f.rows * 10) * MAP_SCALE - 80, c);
        label(out, x, maze_height + MAP_MARGIN * 10 + 160, c);
    });
    each_label(0, f.rows - 1, step, [&](std::int64_t r) {
        std::int64_t y = MAP_MARGIN * 10 + (f.max_z - (r * 10 + 5)) * MAP_SCALE + 30;
        label(out, MAP_MARGIN * 5, y, r);
        label(out, maze_width + MAP_MARGIN * 15, y, r);
    });
    text(out, "</g>\n<g id=\"walls\">\n");
}

// A line of the legend: the stroke of `classes`, with `swatch` (a PNG
// image) a small square of the image beside it, and the words.
void legend_line(output_buffer &out, std::int64_t x10, std::int64_t y10, const char *classes,
                 const char *words, long long number = -1, const char *unit = "",
                 const std::string *swatch = nullptr)
{
    text(out, "<path class=\"");
    text(out, classes);
    text(out, "\" d=\"M");
    pixel(out, x10);
    text(out, " ");
    pixel(out, y10 - 30);
    text(out, "h24\"/>");
    if (swatch != nullptr) {
        text(out, "<image x=\"");
        pixel(out, x10 + 280);
        text(out, "\" y=\"");
        pixel(out, y10 - 90);
        text(out, "\" width=\"12\" height=\"12\" href=\"data:image/png;base64,");
        output_text(out, swatch->data(), swatch->size());
        text(out, "\"/>");
    }
    text(out, "<text x=\"");
    pixel(out, x10 + (swatch != nullptr ? 440 : 320));
    text(out, "\" y=\"");
    pixel(out, y10);
    text(out, "\">");
    text(out, words);
    if (number >= 0) {
        output_int(out, number);
        text(out, unit);
    }
    text(out, "</text>\n");
}

// The way, if any, the legend, and the end.
void end_map(output_buffer &out, const map_frame &f, const world_summary &s, const map_options &o,
             const std::int64_t counts[10])
{
    text(out, "</g>\n");
    bool way = o.walk != nullptr;
    if (way) {
        // Through the middle of each cell, a line to the next.
        text(out, "<path class=\"way\" d=\"");
        bool first = true, alone = true;
        for (std::int64_t cell = o.way_start; cell >= 0; cell = next_on_way(*o.maze, *o.walk, cell)) {
            text(out, first ? "M" : "L");
            px(out, f, column_of(*o.maze, cell) * 10 + 5);
            text(out, " ");
            py(out, f, row_of(*o.maze, cell) * 10 + 5);
            alone = first;
            first = false;
        }
        // A way of one cell is a dot: a line of no length, drawn with its
        // round ends.
        if (alone)
            text(out, "h0");
        text(out, "\"/>\n");
    }
    std::int64_t x = (f.max_x - f.min_x) * MAP_SCALE + 2 * MAP_MARGIN * 10;
    std::int64_t y = MAP_MARGIN * 10;
    text(out, "<g id=\"legend\">\n<text x=\"");
    pixel(out, x);
    text(out, "\" y=\"");
    pixel(out, y);
    // With textures the legend counts wall places, as the map draws them:
    // a place written twice (maze writes the bottom border twice) counts
    // once, by the lowest texture written there, so its numbers can be
    // less than check's, which counts the walls written.
    text(out, o.textures ? "\">Wall places by texture</text>\n" : "\">Walls</text>\n");
    if (o.textures) {
        // A swatch of each of the program's own images, in base64, made
        // once for the lines below.
        // cppcheck-suppress variableScope
        std::string swatches[TEXTURE_COUNT];
        {
            texture_set own = own_textures();
            for (int i = 0; i < TEXTURE_COUNT; ++i)
                swatches[i] = base64_of(own.png[i]);
        }
        for (int t = 0; t <= 9; ++t) {
            if (counts[t] == 0)
                continue;
            y += 180;
            char classes[8] = {'t', static_cast<char>('0' + t), '\0'};
            char words[32] = "texture ";
            words[8] = static_cast<char>('0' + t);
            words[9] = ':';
            words[10] = ' ';
            words[11] = '\0';
            int image = texture_index(t);
            legend_line(out, x, y, classes, words, counts[t], counts[t] == 1 ? " place" : " places",
                        image >= 0 ? &swatches[image] : nullptr);
        }
    } else {
        y += 180;
        legend_line(out, x, y, "walls", "walls");
    }
    if (s.marked_found) {
        y += 220;
        legend_line(out, x, y, "marked", "marked wall (the exit)");
    }
    if (way) {
        y += 220;
        std::int64_t length = way_length(*o.maze, *o.walk, o.way_start);
        std::string words = "the way out: " + std::to_string(length) + (length == 1 ? " cell" : " cells");
        legend_line(out, x, y, "way", words.c_str());
    }
    text(out, "</g>\n</svg>\n");
}

}  // namespace

namespace {

// Where a path's pen stands, in pixels: every subpath but the first is a
// move relative to the end of the one before, which keeps the numbers
// short.
struct pen {
    std::int64_t x = 0, y = 0;
};

// A move of the pen in decimal: most are a wall or two long, or to the
// next wall but one, so those of one or two digits are put at once.
inline char *put_move(char *p, std::int64_t value)
{
    if (value < 0) {
        *p++ = '-';
        value = -value;
    }
    if (value < 10) {
        *p = static_cast<char>('0' + value);
        return p + 1;
    }
    if (value < 100) {
        std::memcpy(p, DIGIT_PAIRS + 2 * value, 2);
        return p + 2;
    }
    return put_decimal(p, static_cast<std::uint64_t>(value));
}

// One subpath: from (x, y) along `direction` ('h' or 'v') by `length`
// pixels.
void stroke(output_buffer &out, pen &at, std::int64_t x, std::int64_t y, char direction,
            std::int64_t length)
{
    char *p = output_reserve(out, 80);
    *p++ = 'm';
    p = put_move(p, x - at.x);
    *p++ = ' ';
    p = put_move(p, y - at.y);
    *p++ = direction;
    p = put_move(p, length);
    output_commit(out, p);
    at.x = direction == 'h' ? x + length : x;
    at.y = direction == 'v' ? y + length : y;
}

// A point's walls of one colour, as bits: 1 along x, 2 along z.
constexpr unsigned char ALONG_X_BIT = 1, ALONG_Z_BIT = 2;
constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101u;

// The codes of eight points' bytes: their walls of texture `wanted` - 1,
// or of any texture when `wanted` is 0.
inline std::uint64_t codes_of(std::uint64_t bytes, unsigned wanted)
{
    constexpr std::uint64_t NIBBLES = 0x0F0F0F0F0F0F0F0Fu, HIGH = 0x8080808080808080u;
    std::uint64_t along_x = bytes & NIBBLES, along_z = (bytes >> 4) & NIBBLES;
    if (wanted == 0)
        return (nonzero_bytes(along_x) >> 7) | (nonzero_bytes(along_z) >> 6);
    std::uint64_t w = wanted * EVERY_BYTE;
    return ((~nonzero_bytes(along_x ^ w) & HIGH) >> 7) | ((~nonzero_bytes(along_z ^ w) & HIGH) >> 6);
}

// The walls of one colour as one path, walls that follow on in one line
// drawn as one. The grid is read once, a row at a time, each point's byte
// turned into its walls of the colour (ALONG_X_BIT, ALONG_Z_BIT): those of
// texture `wanted` - 1, or every wall when `wanted` is 0; the marked
// wall, drawn on its own, is left out. The runs along x are drawn as each
// row is read; those along z, which span rows, when they end: where a
// point's bit along z differs from the row before's. Most points start or
// end nothing, so the rows are passed over eight points a word.
void grid_path(output_buffer &out, const world_grid &g, const char *classes,
               const std::int64_t marked[3], unsigned wanted)
{
    auto X = [&](std::int64_t x) { return MAP_MARGIN + (g.max_x - x) * MAP_SCALE; };
    auto Y = [&](std::int64_t z) { return MAP_MARGIN + (g.max_z - z) * MAP_SCALE; };
    text(out, "<path class=\"");
    text(out, classes);
    text(out, "\" d=\"");
    pen at;
    auto width = static_cast<std::size_t>(g.width);
    std::size_t padded = (width + 7) / 8 * 8;  // the codes past the row stay 0
    std::vector<unsigned char> codes_of_rows(2 * padded + 8, 0);  // + 8: a word read from past a run's end
    unsigned char *now = codes_of_rows.data(), *before = now + padded;
    std::vector<std::int64_t> open(width, INT64_MIN);  // a run along z's first row
    auto close = [&](std::size_t i, std::int64_t z) {  // the run at column i ends below row z
        std::int64_t first = open[i];
        stroke(out, at, X(g.x0 + static_cast<std::int64_t>(i)), Y(first), 'v', -(z - first) * MAP_SCALE);
        open[i] = INT64_MIN;
    };
    // Where the bits along z change from `before` to `now`, at row z.
    auto runs_along_z = [&](std::int64_t z) {
        for (std::size_t i = 0; i < padded; i += 8) {
            std::uint64_t changes = (eight(now + i) ^ eight(before + i)) & (ALONG_Z_BIT * EVERY_BYTE);
            for (; changes != 0; changes &= changes - 1) {  // each in turn, the first byte first
                std::size_t k = i + static_cast<std::size_t>(__builtin_ctzll(changes)) / 8;
                if ((now[k] & ALONG_Z_BIT) != 0)
                    open[k] = z;
                else
                    close(k, z);
            }
        }
    };
    for (std::int64_t z = g.z0; z < g.z0 + g.height; ++z) {
        const unsigned char *row = &grid_point(g, g.x0, z);
        std::size_t i = 0;
        for (; i + 8 <= width; i += 8) {
            std::uint64_t codes = codes_of(eight(row + i), wanted);
            std::memcpy(now + i, &codes, 8);
        }
        if (i < width) {
            unsigned char rest[8] = {};
            std::memcpy(rest, row + i, width - i);
            std::uint64_t codes = codes_of(eight(rest), wanted);
            std::memcpy(now + i, &codes, width - i);
        }
        if (z == marked[2] && marked[1] >= g.x0 && marked[1] < g.x0 + g.width)
            now[marked[1] - g.x0] &= static_cast<unsigned char>(marked[0] == 1 ? ~ALONG_X_BIT : ~ALONG_Z_BIT);
        for (i = 0; i < width;) {
            std::uint64_t starts = eight(now + i) & (ALONG_X_BIT * EVERY_BYTE);
            if (starts == 0) {
                i += 8;
                continue;
            }
            i += static_cast<std::size_t>(__builtin_ctzll(starts)) / 8;  // the first byte first
            if (i >= width)  // a word read past a run's end reaches past the row
                break;
            std::size_t last = i;
            while (last + 1 < width && (now[last + 1] & ALONG_X_BIT) != 0)
                ++last;
            stroke(out, at, X(g.x0 + static_cast<std::int64_t>(i)), Y(z), 'h',
                   -static_cast<std::int64_t>(last + 1 - i) * MAP_SCALE);
            i = last + 1;
        }
        runs_along_z(z);
        std::swap(now, before);
    }
    std::fill(now, now + padded, 0);  // past the last row, every run along z ends
    runs_along_z(g.z0 + g.height);
    text(out, "\"/>\n");
}

// The marked wall, drawn last, over the walls, in a path of its own.
void marked_path(output_buffer &out, const map_frame &f, const world_summary &s)
{
    if (!s.marked_found)
        return;
    const world_vertex &a = s.marked.corners[0], &b = s.marked.corners[2];
    text(out, "<path class=\"marked\" d=\"");
    subpath(out, f, a.x, a.z, b.x, b.z);
    text(out, "\"/>\n");
}

}  // namespace

void write_grid_map(const world_summary &s, const map_options &o, output_buffer &out)
{
    const world_grid &g = s.grid;
    map_frame f{g.min_x * 10, g.max_x * 10, g.min_z * 10, g.max_z * 10, s.columns, s.rows};
    std::int64_t counts[10];
    grid_textures(g, counts);
    begin_map(out, f, s, o);
    // One path for each colour: every wall of a texture, or every
    // unmarked wall; then the marked wall, on top.
    const world_record &m = s.marked;
    std::int64_t marked[3] = {-1, 0, 0};  // orientation, x, z; none when not found
    if (s.marked_found)
        marked[0] = m.orientation, marked[1] = m.corners[0].x / 10,
        marked[2] = std::min(m.corners[0].z, m.corners[2].z) / 10;
    if (o.textures) {
        // A swatch of each of the program's own images, in base64, made
        // once for the lines below.
        // cppcheck-suppress variableScope
        std::string swatches[TEXTURE_COUNT];
        {
            texture_set own = own_textures();
            for (int i = 0; i < TEXTURE_COUNT; ++i)
                swatches[i] = base64_of(own.png[i]);
        }
        for (int t = 0; t <= 9; ++t) {
            if (counts[t] == 0)
                continue;
            char classes[3] = {'t', static_cast<char>('0' + t), '\0'};
            grid_path(out, g, classes, marked, static_cast<unsigned>(t + 1));
        }
    } else {
        grid_path(out, g, "walls", marked, 0);
    }
    marked_path(out, f, s);
    end_map(out, f, s, o, counts);
}

void write_mixed_map(const world_summary &s, const map_options &o, output_buffer &out)
{
    // The frame: the walls on the grid and those off it, in tenths.
    const world_grid &g = s.grid;
    map_frame f{INT64_MAX, INT64_MIN, INT64_MAX, INT64_MIN, 0, 0};
    if (g.distinct > 0)
        f = {g.min_x * 10, g.max_x * 10, g.min_z * 10, g.max_z * 10, 0, 0};
    std::int64_t counts[10];
    grid_textures(g, counts);
    auto ends = [](const off_grid_wall &w, std::int64_t &x1, std::int64_t &z1) {
        x1 = w.x + (w.orientation == ALONG_X ? 10 : 0);
        z1 = w.z - (w.orientation == ALONG_X ? 0 : 10);
    };
    for (const off_grid_wall &w : s.off_grid) {
        std::int64_t x1, z1;
        ends(w, x1, z1);
        f.min_x = std::min({f.min_x, w.x, x1});
        f.max_x = std::max({f.max_x, w.x, x1});
        f.min_z = std::min({f.min_z, w.z, z1});
        f.max_z = std::max({f.max_z, w.z, z1});
        ++counts[w.texture];
    }
    begin_map(out, f, s, o);
    const world_record &m = s.marked;
    auto grid_marked = [&](int orientation, std::int64_t x, std::int64_t z) {
        return s.marked_found && whole(m.corners[0].x) && whole(m.corners[0].z) &&
               orientation == m.orientation && x * 10 == m.corners[0].x &&
               z * 10 == std::min(m.corners[0].z, m.corners[2].z);
    };
    for (int t = 0; t <= 9; ++t) {
        if (o.textures ? counts[t] == 0 : t != 0)
            continue;
        char classes[3] = {'t', static_cast<char>('0' + t), '\0'};
        text(out, "<path class=\"");
        text(out, o.textures ? classes : "walls");
        text(out, "\" d=\"");
        for (std::int64_t z = g.z0; z < g.z0 + g.height; ++z)
            for (std::int64_t x = g.x0; x < g.x0 + g.width; ++x)
                for (int orientation = 1; orientation >= 0; --orientation) {
                    int texture = grid_wall(g, orientation, x, z);
                    if (texture < 0 || (o.textures && texture != t) || grid_marked(orientation, x, z))
                        continue;
                    subpath(out, f, x * 10, (z + (orientation == ALONG_X ? 0 : 1)) * 10,
                            (x + orientation) * 10, z * 10);
                }
        for (const off_grid_wall &w : s.off_grid) {
            if (w.marked || (o.textures && w.texture != t))
                continue;
            std::int64_t x1, z1;
            ends(w, x1, z1);
            subpath(out, f, w.x, w.z, x1, z1);
        }
        text(out, "\"/>\n");
    }
    marked_path(out, f, s);
    end_map(out, f, s, o, counts);
}
