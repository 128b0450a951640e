// What maze-world says of a world file, in words: the first error of an
// invalid one, and the text picture with the way out marked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world/read/check.h"
#include "world/walk/paths.h"
#include "world/read/reader.h"

// "wall" or "walls", as `n` wants.
inline const char *plural(long long n, const char *one, const char *many)
{
    return n == 1 ? one : many;
}

// "path:line: error", and how many more errors there are.
void report_errors(std::FILE *out, const char *path, const world_reader &reader);

// The same of a first error at `line` (0: the file as a whole) and
// `errors` in all, as the library's report gives them.
void report_errors(std::FILE *out, const char *path, std::int64_t line, const char *first, std::int64_t errors);

// The maze in the characters of maze's picture, every wall as it is, the
// way marked in each cell it passes: '*' for a cell open below, '#' for
// one with a wall below.
// The cells of the way are those that mark_way marked in `walk`.
void print_picture(std::FILE *out, const world_summary &summary, const maze_cells &maze,
                   const maze_walk &walk);

// The same picture a line at a time, each without its newline, handed
// to `line`, which returns false to stop it; false when it was stopped.
bool picture_lines(const world_summary &summary, const maze_cells &maze, const maze_walk &walk,
                   bool (*line)(void *context, const std::string &text), void *context);
