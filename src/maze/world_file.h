// The world file: a header line "NUMPOLLIES n" and then every wall of the
// maze as two textured triangles, for the 3-D program that loads it.
// Every line ends with CR LF on every platform.
#pragma once

#include <cstdint>
#include "io/stop_flag.h"

#include "io/output_buffer.h"
#include "maze/random.h"

struct world_file {
    output_buffer out;
    random_source *random;       // texture numbers are drawn from here
    std::int32_t polygon_count;  // triangles written so far
    // The place of the one marked wall, a wall along x: the top border's
    // wall of the last column.
    std::int32_t marked_x, marked_z;
};

// Writes to `fd` (-1: nowhere); `stop` as for output_start. The marked
// wall is that of a maze of the built size until marked_x and marked_z
// say otherwise.
void world_file_start(world_file &world, int fd, random_source *random,
                      const stop_flag *stop = nullptr);

// "NUMPOLLIES n": the number of triangles the file will hold.
void write_world_header(world_file &world, std::int32_t polygon_total);

// The wall along x from (x, z) to (x + 1, z); orientation 1.
void write_horizontal_wall(world_file &world, std::int32_t x, std::int32_t z);

// The wall along z from (x, z + 1) to (x, z); orientation 0.
void write_vertical_wall(world_file &world, std::int32_t x, std::int32_t z);

// The same walls with a texture already drawn, for a maze made before it
// is written (the marked wall's place still makes it the marked one).
void put_horizontal_wall(world_file &world, std::int32_t x, std::int32_t z, int texture);
void put_vertical_wall(world_file &world, std::int32_t x, std::int32_t z, int texture);
