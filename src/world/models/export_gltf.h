// The maze as glTF 2.0, binary (.glb), for today's 3-D tools and web
// viewers: every wall place once, its two triangles as in the world file
// (which face opposite ways, so the materials are double-sided), with
// positions, normals and the file's texture coordinates, one mesh part
// and one material per texture number, each with its texture's image,
// carried in the file. Units are metres, y up, as in the file.
// Written from the grid in a few passes over it, nothing held but the
// grid.
#pragma once

#include <cstdint>

#include "io/output_buffer.h"
#include "world/read/check.h"
#include "world/textures/textures.h"

// The most bytes a .glb file holds: its lengths are 32 bits.
constexpr std::uint64_t GLB_MOST_BYTES = 0xFFFFFFFFu;

// Writes the model of a checked file whose walls lie on the grid, and
// its size to `size`; false, writing nothing, when it would be larger
// than GLB_MOST_BYTES. `with_floor`: a floor under the walls, a node of
// its own, its tiles those the page draws.
bool write_glb(const world_summary &summary, const texture_set &textures, output_buffer &out,
               std::uint64_t &size, bool with_floor = true);
