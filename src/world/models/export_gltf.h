// The maze as glTF 2.0, binary (.glb), for today's 3-D tools and web
// viewers: every wall place once, its two triangles as in the world file
// (which face opposite ways, so the materials are double-sided), with
// positions, normals and the file's texture coordinates, one mesh part
// and one material per texture number, coloured as the map's legend in
// glTF's linear colour values. Units are metres, y up, as in the file.
// Written from the grid in a few passes over it, nothing held but the
// grid.
#pragma once

#include <cstdint>

#include "io/output_buffer.h"
#include "world/read/check.h"

// The most bytes a .glb file holds: its lengths are 32 bits.
constexpr std::uint64_t GLB_MOST_BYTES = 0xFFFFFFFFu;

// Writes the model of a checked file whose walls lie on the grid, and
// its size to `size`; false, writing nothing, when it would be larger
// than GLB_MOST_BYTES.
bool write_glb(const world_summary &summary, output_buffer &out, std::uint64_t &size);

// An sRGB colour channel (0 to 255) as glTF's linear value.
double linear_channel(unsigned srgb);
