// The maze's fixed dimensions and the numbers derived from them. The size
// can be changed at build time (MAZE_BUILD_COLUMNS, MAZE_BUILD_ROWS);
// everything else follows from it.
#pragma once

#include <cstdint>

#ifndef MAZE_BUILD_COLUMNS
#define MAZE_BUILD_COLUMNS 39
#endif
#ifndef MAZE_BUILD_ROWS
#define MAZE_BUILD_ROWS 40
#endif

// Columns 1 to MAZE_COLUMNS; the far border lies at x = MAZE_COLUMNS + 1.
constexpr std::int32_t MAZE_COLUMNS = MAZE_BUILD_COLUMNS;
// Rows MAZE_ROWS - 1 down to 0; the top border lies at z = MAZE_ROWS.
constexpr std::int32_t MAZE_ROWS = MAZE_BUILD_ROWS;

static_assert(MAZE_COLUMNS >= 1 && MAZE_ROWS >= 1, "a maze needs at least one cell");
static_assert(MAZE_COLUMNS <= 134217727, "a row must fit in 1 GiB");

// Walls written per run, the same for every seed: the standing inner walls
// of a perfect maze (cells - columns - rows + 1), the near border (rows),
// the far border with its extra wall above the top (rows + 1), the top
// border (columns) and the bottom border, written twice (2 x columns).
constexpr std::int64_t WALL_TOTAL =
    std::int64_t{MAZE_COLUMNS} * MAZE_ROWS + 2 * std::int64_t{MAZE_COLUMNS} + MAZE_ROWS + 2;
static_assert(2 * WALL_TOTAL <= INT32_MAX, "the triangle count must fit in 32 bits");

// Triangles in the world file: two per wall. Written in its header.
constexpr std::int32_t POLYGON_TOTAL = static_cast<std::int32_t>(2 * WALL_TOTAL);
static_assert(MAZE_COLUMNS != 39 || MAZE_ROWS != 40 || POLYGON_TOTAL == 3360,
              "the default maze has 3360 triangles");

// A wide draw above this says yes (12288 x 65536).
constexpr std::int32_t JOIN_THRESHOLD = 805306368;
// Ordinary walls get texture numbers 0 to TEXTURE_CHOICES - 1.
constexpr std::int32_t TEXTURE_CHOICES = 5;
// The one marked wall's texture number.
constexpr std::int32_t MARKED_TEXTURE = 9;

static_assert(TEXTURE_CHOICES <= 10 && MARKED_TEXTURE <= 9, "texture numbers are one digit");
