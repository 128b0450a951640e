// The walls of a world file as a Wavefront OBJ model with its MTL file:
// every wall place once, its two triangles as the file has them (which
// face opposite ways), their corners shared between the triangles that
// meet there, the file's texture coordinates, a normal per triangle from
// the order of its corners, and one material per texture number, each of
// its own colour, so that the model reads well without texture images.
// Faces are grouped by material, since readers take a model's materials
// best one group each: the walls on the grid are written from the grid a
// material at a time, then those off it, so nothing is held but the
// grid, the walls off it and a table of their corners.
#pragma once

#include "io/output_buffer.h"
#include "world/read/check.h"

// Writes the model of a checked file (check_world with keep_off_grid) to
// `obj`, naming `mtl_name` as its material file.
void write_obj(const world_summary &summary, output_buffer &obj, const char *mtl_name);

// The texture numbers a valid world file may hold: 0 to 4, and 9 for the
// marked wall.
constexpr int OBJ_TEXTURES[] = {0, 1, 2, 3, 4, 9};

// The materials of every texture number a valid file may hold. They are
// the same for every model, so that whichever model stands beside them,
// even while another run replaces the pair, finds each material it names.
void write_mtl(output_buffer &mtl);
