// The walls of a world file as a Wavefront OBJ model with its MTL file:
// every triangle as it stands in the file, its corners shared between the
// triangles that meet there, the file's texture coordinates, a normal per
// triangle from the order of its corners, and one material per texture
// number, each of its own colour, so that the model reads well without
// texture images.
#pragma once

#include <cstdint>

#include "io/output_buffer.h"
#include "world/reader.h"

// Reads every wall through `reader` and writes the model to `obj`, naming
// `mtl_name` as its material file; counts the walls of each texture in
// `textures`. Returns false when the file could not be read or breaks a
// rule (the caller then discards what was written).
bool write_obj(world_reader &reader, output_buffer &obj, const char *mtl_name,
               std::int64_t textures[10]);

// The materials of the texture numbers that `textures` counts.
void write_mtl(output_buffer &mtl, const std::int64_t textures[10]);
