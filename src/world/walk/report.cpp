/*
 * Words a file's first error with a count of the rest, and draws a maze as text from its wall grid
 * and a walk. One routine builds the picture and hands each line to a callback; printing to a
 * stream is one such callback. The way shows only where mark_way has already set ON_WAY in the
 * walk.
 */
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
    // `errors` counts the one already printed: 3 gives "2 more errors", 2 gives "1 more error".
    if (errors > 1)
        (void)std::fprintf(out, "%s: and %lld more error%s\n", path, static_cast<long long>(errors - 1),
                           errors > 2 ? "s" : "");
}

bool picture_lines(const world_summary &summary, const maze_cells &maze, const maze_walk &walk,
                   bool (*line)(void *context, const std::string &text), void *context)
{
    std::string text;
    // Columns run from high to low, so the highest is at the left; this line holds only the border
    // above the top row.
    for (std::int64_t x = maze.columns; x >= 1; --x)
        text += grid_wall(summary.grid, ALONG_X, x, maze.rows) >= 0 ? "._" : ". ";
    if (!line(context, text))
        return false;
    for (std::int64_t z = maze.rows - 1; z >= 0; --z) {
        // The left border, at x = columns + 1; each cell then adds its floor and its right side,
        // so 3 columns make 7 characters.
        text = grid_wall(summary.grid, ALONG_Z, maze.columns + 1, z) >= 0 ? "|" : ".";
        for (std::int64_t x = maze.columns; x >= 1; --x) {
            bool below = grid_wall(summary.grid, ALONG_X, x, z) >= 0;
            bool beside = grid_wall(summary.grid, ALONG_Z, x, z) >= 0;
            // The byte also holds the step and the open sides, so only this bit is tested.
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
