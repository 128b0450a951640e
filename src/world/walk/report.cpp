#include "world/walk/report.h"

#include <string>

void report_errors(std::FILE *out, const char *path, const world_reader &reader)
{
    report_errors(out, path, reader.first_error_line, reader.first_error, reader.errors);
}

void report_errors(std::FILE *out, const char *path, std::int64_t line, const char *first, std::int64_t errors)
{
    if (line > 0)
        (void)std::fprintf(out, "%s:%lld: %s\n", path, static_cast<long long>(line), first);
    else
        (void)std::fprintf(out, "%s: %s\n", path, first);
    if (errors > 1)
        (void)std::fprintf(out, "%s: and %lld more error%s\n", path, static_cast<long long>(errors - 1),
                           errors > 2 ? "s" : "");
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
