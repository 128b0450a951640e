/*
 * Turns the walls of a world file into one SVG picture, with edge numbers and a legend. It works
 * in two stages: every wall is first read into memory, then the bounds are found and the picture
 * is written. The first stage must end before any output, because the scale depends on the
 * outermost walls and a file with errors must leave the output untouched. All drawing goes through
 * two local functions that turn tenths of a cell into pixels and flip both axes.
 */
#include "world/map.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// What the drawing needs of a record, kept until the bounds are known. A whole cell is 10, so the
// middle of column 3 is at 35.
struct map_wall {
    std::int64_t x0, z0, x1, z1;  // tenths
    int texture;
    bool marked;
};

// A step for the numbers at the edges that keeps them at most 50 a side.
std::int64_t label_step(std::int64_t count)
{
    // The division drops its remainder: 120 columns give 120, 60, then 24, so the step is 5.
    static const std::int64_t steps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};
    for (std::int64_t step : steps)
        // cppcheck-suppress useStlAlgorithm
        if (count / step <= 50)
            return step;
    // Reached from 255000 on, where even 5000 gives 51; the step is then 5101.
    return count / 50 + 1;
}

}  // namespace

// Any number outside 0 to 9 gets the grey of texture 6, so the table is never read past its ends.
unsigned texture_colour(int texture)
{
    static const unsigned colours[10] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0x9467bd, 0x8c564b,
                                         0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf, 0xd62728};
    return colours[texture >= 0 && texture <= 9 ? texture : 6];
}

bool write_map(world_reader &reader, output_buffer &out)
{
    std::vector<map_wall> walls;
    std::int64_t counts[10] = {};
    try {
        world_record record;
        while (read_record(reader, record)) {
            const world_vertex &start = record.corners[0];
            // Corners 0 and 2 are opposite ones, so their x and z give both ends of the wall seen
            // from above.
            const world_vertex &end = record.corners[2];
            walls.push_back({start.x, start.z, end.x, end.z, record.texture, record.marker == 1});
            if (record.marker == 0)
                ++counts[record.texture];
        }
    } catch (const std::bad_alloc &) {
        // Running out of memory is reported as a read error, so the caller has one place to look.
        reader.read_error = ENOMEM;
        return false;
    }
    // The loop also ends on a failed read, so its end alone does not prove the file good.
    if (reader.read_error != 0 || reader.errors != 0)
        return false;

    // The bounds of every wall, and the grid of cells the walls along x
    // span, for the numbers at the edges.
    std::int64_t min_x = 0, max_x = 10, min_z = 0, max_z = 10;
    std::int64_t columns = 0, rows = 0;
    if (!walls.empty()) {
        // Starting from a real wall, not from 0, keeps a maze far from the origin from being
        // stretched to reach it. The defaults above leave an empty file one cell.
        min_x = max_x = walls[0].x0;
        min_z = max_z = walls[0].z0;
    }
    for (const map_wall &w : walls) {
        min_x = std::min({min_x, w.x0, w.x1});
        max_x = std::max({max_x, w.x0, w.x1});
        min_z = std::min({min_z, w.z0, w.z1});
        max_z = std::max({max_z, w.z0, w.z1});
        // Columns count from 1 and rows from 0: a wall starting at x = 120 means column 12, and
        // one at z = 120 closes row 11, so there are 12 rows.
        if (w.z0 == w.z1) {
            columns = std::max(columns, w.x0 / 10);
            rows = std::max(rows, w.z0 / 10);
        }
    }
    // The largest x lands on the left margin: with max_x = 110, x = 110 gives 40 and x = 100 gives
    // 56.
    auto X = [&](std::int64_t x) {
        return MAP_MARGIN + static_cast<double>(max_x - x) * MAP_SCALE / 10;
    };
    auto Y = [&](std::int64_t z) {
        return MAP_MARGIN + static_cast<double>(max_z - z) * MAP_SCALE / 10;
    };
    double maze_width = static_cast<double>(max_x - min_x) * MAP_SCALE / 10;
    double maze_height = static_cast<double>(max_z - min_z) * MAP_SCALE / 10;
    double legend_x = maze_width + 2 * MAP_MARGIN;
    double width = legend_x + 190;
    // A full legend ends at 40 + 10 * 18 + 22 = 242, so 260 holds it beside even the smallest
    // maze.
    double height = std::max(maze_height + 2 * MAP_MARGIN, 260.0);

    output_format(out,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                  "viewBox=\"0 0 %.0f %.0f\">\n"
                  "<title>Maze map: %lld walls</title>\n<style>\n"
                  "line { stroke-width: 2; stroke-linecap: square; }\n"
                  "line.marked { stroke-width: 6; }\n"
                  "text { font-family: sans-serif; font-size: 10px; fill: #333333; }\n",
                  width, height, width, height, static_cast<long long>(walls.size()));
    for (int t = 0; t <= 9; ++t)
        output_format(out, "line.t%d { stroke: #%06x; }\n", t, texture_colour(t));
    output_format(out, "</style>\n<rect width=\"100%%\" height=\"100%%\" fill=\"#ffffff\"/>\n");

    // Column numbers above and below, row numbers left and right, each at
    // the middle of its cell.
    std::int64_t step = label_step(std::max(columns, rows));
    output_format(out, "<g text-anchor=\"middle\">\n");
    for (std::int64_t c = 1; c <= columns; ++c)
        if (c % step == 0 || c == 1 || c == columns) {
            double x = X(c * 10 + 5);
            output_format(out, "<text x=\"%.1f\" y=\"%.1f\">%lld</text>\n", x, Y(rows * 10) - 8,
                          static_cast<long long>(c));
            output_format(out, "<text x=\"%.1f\" y=\"%.1f\">%lld</text>\n", x,
                          maze_height + MAP_MARGIN + 16, static_cast<long long>(c));
        }
    for (std::int64_t r = 0; r < rows; ++r)
        if (r % step == 0 || r == rows - 1) {
            // Text is placed by its baseline; 3 pixels down centres the digits on the row.
            double y = Y(r * 10 + 5) + 3;
            output_format(out, "<text x=\"%.1f\" y=\"%.1f\">%lld</text>\n", MAP_MARGIN / 2.0, y,
                          static_cast<long long>(r));
            output_format(out, "<text x=\"%.1f\" y=\"%.1f\">%lld</text>\n",
                          maze_width + MAP_MARGIN * 1.5, y, static_cast<long long>(r));
        }
    output_format(out, "</g>\n<g id=\"walls\">\n");
    // SVG paints in document order, so what is written later covers what came before.
    for (int pass = 0; pass < 2; ++pass)  // the marked wall last, on top
        for (const map_wall &w : walls)
            if (w.marked == (pass == 1))
                output_format(out,
                              "<line class=\"t%d%s\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" "
                              "y2=\"%.1f\"/>\n",
                              w.texture, w.marked ? " marked" : "", X(w.x0), Y(w.z0), X(w.x1),
                              Y(w.z1));
    output_format(out, "</g>\n<g id=\"legend\">\n");
    double y = MAP_MARGIN;
    output_format(out, "<text x=\"%.1f\" y=\"%.1f\">Walls by texture</text>\n", legend_x, y);
    for (int t = 0; t <= 9; ++t) {
        if (counts[t] == 0)
            continue;
        y += 18;
        output_format(out,
                      "<line class=\"t%d\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\">texture %d: %lld walls</text>\n",
                      t, legend_x, y - 3, legend_x + 24, y - 3, legend_x + 32, y, t,
                      static_cast<long long>(counts[t]));
    }
    // One entry is enough: the search stops at the first marked wall, which the counts above leave
    // out.
    for (const map_wall &w : walls)
        // cppcheck-suppress useStlAlgorithm
        if (w.marked) {
            y += 22;
            output_format(out,
                          "<line class=\"t%d marked\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" "
                          "y2=\"%.1f\"/><text x=\"%.1f\" y=\"%.1f\">marked wall, texture %d</text>\n",
                          w.texture, legend_x, y - 3, legend_x + 24, y - 3, legend_x + 32, y,
                          w.texture);
            break;
        }
    output_format(out, "</g>\n</svg>\n");
    return true;
}
