// The walls of a world file as a Wavefront OBJ model with its MTL file:
// every triangle as it stands in the file, its corners shared between the
// triangles that meet there, the file's texture coordinates, a normal per
// triangle from the order of its corners, and one material per texture
// number, each of its own colour, so that the model reads well without
// texture images. Faces are grouped by material, since readers take a
// model's materials best one group each; they wait for their group in
// unnamed temporary files, so memory stays the grid's and a few buffers.
#pragma once

#include <cstdint>

#include "io/output_buffer.h"
#include "world/check.h"
#include "world/reader.h"

// Writes the model of a checked file to `obj`, naming `mtl_name` as its
// material file, reading the file again through `reader` (started at its
// first byte). Returns 0 or the errno of a failed read or temporary file.
int write_obj(world_reader &reader, const world_summary &summary, output_buffer &obj,
              const char *mtl_name);

// The materials of the texture numbers that the summary counts.
void write_mtl(output_buffer &mtl, const world_summary &summary);
