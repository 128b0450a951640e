#include "world/walk/report.h"

#include <string>

void report_errors(std::FILE *out, const char *path, const world_reader &reader)
{
    if (reader.first_error_line > 0)
        (void)std::fprintf(out, "%s:%lld: %s\n", path,
                           static_cast<long long>(reader.first_error_line), reader.first_error);
    else
        (void)std::fprintf(out, "%s: %s\n", path, reader.first_error);
    if (reader.errors > 1)
        (void)std::fprintf(out, "%s: and %lld more error%s\n", path,
                           static_cast<long long>(reader.errors - 1), reader.errors > 2 ? "s" : "");
}

void print_summary(std::FILE *out, const char *path, const world_reader &reader,
                   const world_summary &summary)
{
    (void)std::fprintf(out,
                       "%s: a valid world file of %lld triangles in %lld walls, %lld along x and "
                       "%lld along z\n",
                       path, static_cast<long long>(reader.triangles),
                       static_cast<long long>(summary.walls),
                       static_cast<long long>(summary.along_x),
                       static_cast<long long>(summary.walls - summary.along_x));
    (void)std::fprintf(out, "textures:");
    for (int t = 0; t <= 9; ++t)
        if (summary.textures[t] != 0)
            (void)std::fprintf(out, " %d (%lld %s)", t, static_cast<long long>(summary.textures[t]),
                               plural(summary.textures[t], "wall", "walls"));
    (void)std::fprintf(out, "\n");
    const world_vertex &start = summary.marked.corners[0];
    const world_vertex &end = summary.marked.corners[2];
    char numbers[4][24];
    format_tenths(numbers[0], start.x);
    format_tenths(numbers[1], start.z);
    format_tenths(numbers[2], end.x);
    format_tenths(numbers[3], end.z);
    (void)std::fprintf(out,
                       "marked wall: line %lld, along %s from (%s, %s) to (%s, %s), texture %d\n",
                       static_cast<long long>(summary.marked.line),
                       summary.marked.orientation == ALONG_X ? "x" : "z", numbers[0], numbers[1],
                       numbers[2], numbers[3], summary.marked.texture);
    if (!summary.on_grid) {
        (void)std::fprintf(out, "the walls are not all on the unit grid: no maze to check\n");
    } else {
        (void)std::fprintf(out,
                           "written twice: %lld %s (%lld of them on the bottom border, which "
                           "maze writes twice)\n",
                           static_cast<long long>(summary.written_twice),
                           plural(summary.written_twice, "wall", "walls"),
                           static_cast<long long>(summary.bottom_twice));
        if (summary.outside == 1)
            (void)std::fprintf(out, "beyond the borders: 1 wall%s\n",
                               summary.above_top == 1
                                   ? " (the far border's wall above the top, which maze writes)"
                                   : "");
        else if (summary.outside > 1)
            (void)std::fprintf(out,
                               "beyond the borders: %lld walls (%lld of them the far border's "
                               "wall above the top, which maze writes)\n",
                               static_cast<long long>(summary.outside),
                               static_cast<long long>(summary.above_top));
        if (summary.loops == 0)
            (void)std::fprintf(
                out, "a perfect maze of %lld by %lld cells: one path between any two cells\n",
                static_cast<long long>(summary.columns), static_cast<long long>(summary.rows));
        else
            (void)std::fprintf(out, "a maze of %lld by %lld cells with %lld %s\n",
                               static_cast<long long>(summary.columns),
                               static_cast<long long>(summary.rows),
                               static_cast<long long>(summary.loops),
                               plural(summary.loops, "loop", "loops"));
    }
}

void print_figures(std::FILE *out, const maze_cells &maze, const maze_figures &f, bool json)
{
    double share = static_cast<double>(f.dead_ends) / static_cast<double>(f.cells);
    auto c = [&](std::int64_t cell) { return static_cast<long long>(column_of(maze, cell)); };
    auto r = [&](std::int64_t cell) { return static_cast<long long>(row_of(maze, cell)); };
    auto n = [](std::int64_t value) { return static_cast<long long>(value); };
    if (json) {
        (void)std::fprintf(
            out,
            "{\"cells\": %lld, \"dead_ends\": %lld, \"corridors\": %lld, "
            "\"junctions\": %lld, \"crossroads\": %lld, \"dead_end_share\": %.6f, "
            "\"longest_path\": %lld, \"longest_path_from\": [%lld, %lld], "
            "\"longest_path_to\": [%lld, %lld], \"solution_length\": %lld, "
            "\"solution_from\": [%lld, %lld], \"loops\": %lld, \"straight_x\": %lld, "
            "\"straight_z\": %lld, \"longest_path_exact\": %s}\n",
            n(f.cells), n(f.dead_ends), n(f.corridors), n(f.junctions), n(f.crossroads), share,
            n(f.longest_path), c(f.longest_from), r(f.longest_from), c(f.longest_to),
            r(f.longest_to), n(f.solution_length), c(f.solution_from), r(f.solution_from),
            n(f.loops), n(f.straight_x), n(f.straight_z), f.longest_exact ? "true" : "false");
        return;
    }
    (void)std::fprintf(out,
                       "cells: %lld (%lld by %lld)\n"
                       "dead ends: %lld (%.1f %% of the cells)\n"
                       "corridors: %lld (%lld straight along x, %lld along z)\n"
                       "junctions: %lld\ncrossroads: %lld\n",
                       n(f.cells), n(maze.columns), n(maze.rows), n(f.dead_ends), 100 * share,
                       n(f.corridors), n(f.straight_x), n(f.straight_z), n(f.junctions),
                       n(f.crossroads));
    // A perfect maze has one path between two cells; with loops, the
    // figure is of the shortest ways.
    if (f.loops == 0)
        (void)std::fprintf(out, "longest path: ");
    else
        (void)std::fprintf(out, "loops: %lld\nlongest shortest way: %s", n(f.loops),
                           f.longest_exact ? "" : "at least ");
    (void)std::fprintf(out,
                       "%lld %s, from %lld,%lld to %lld,%lld\n"
                       "way out: %lld %s, from %lld,%lld to the exit at %lld,%lld\n",
                       n(f.longest_path), plural(f.longest_path, "cell", "cells"), c(f.longest_from),
                       r(f.longest_from), c(f.longest_to), r(f.longest_to), n(f.solution_length),
                       plural(f.solution_length, "cell", "cells"), c(f.solution_from),
                       r(f.solution_from), c(maze.exit), r(maze.exit));
}

bool picture_lines(const world_summary &summary, const maze_cells &maze, const maze_walk &walk,
                   bool (*line)(void *context, const std::string &text), void *context)
{
    std::string text;
    for (std::int64_t x = maze.columns; x >= 1; --x)
        text += grid_wall(summary.grid, ALONG_X, x, maze.rows) >= 0 ? "._" : ". ";
    if (!line(context, text))
        return false;
    for (std::int64_t z = maze.rows - 1; z >= 0; --z) {
        text = grid_wall(summary.grid, ALONG_Z, maze.columns + 1, z) >= 0 ? "|" : ".";
        for (std::int64_t x = maze.columns; x >= 1; --x) {
            bool below = grid_wall(summary.grid, ALONG_X, x, z) >= 0;
            bool beside = grid_wall(summary.grid, ALONG_Z, x, z) >= 0;
            if ((walk.toward[static_cast<std::size_t>(cell_number(maze, x, z))] & ON_WAY) != 0)
                text += below ? '#' : '*';
            else
                text += below ? '_' : ' ';
            text += beside ? '|' : '.';
        }
        if (!line(context, text))
            return false;
    }
    return true;
}

void print_picture(std::FILE *out, const world_summary &summary, const maze_cells &maze,
                   const maze_walk &walk)
{
    (void)picture_lines(summary, maze, walk, [](void *to, const std::string &text) {
        (void)std::fprintf(static_cast<std::FILE *>(to), "%s\n", text.c_str());
        return true;
    }, out);
}
