// The walls of a world file as a Wavefront OBJ model with its MTL file:
// every wall place once, its two triangles as the file has them (which
// face opposite ways), their corners shared between the triangles that
// meet there, the file's texture coordinates, a normal per triangle from
// the order of its corners, and one material per texture number, each
// with its texture's image, a PNG file beside the materials.
// Faces are grouped by material, since readers take a model's materials
// best one group each: the walls on the grid are written from the grid a
// material at a time, then those off it, so nothing is held but the
// grid, the walls off it and a table of their corners.
#pragma once

#include "io/output_buffer.h"
#include <string>

#include "world/read/check.h"
#include "world/textures/textures.h"

// Writes the model of a checked file (check_world with keep_off_grid) to
// `obj`, naming `mtl_name` as its material file. `with_floor`: a floor
// under the walls, a group of its own, its tiles those the page draws.
void write_obj(const world_summary &summary, output_buffer &obj, const char *mtl_name,
               bool with_floor = true);

// The materials of every texture number a valid file may hold
// (TEXTURE_NUMBERS), each with its image, and the floor's: `images` and
// `floor_image` name them, as they lie beside the materials. They are the
// same for every model, so that whichever model stands beside them, even
// while another run replaces the set, finds each material it names.
void write_mtl(output_buffer &mtl, const std::string images[TEXTURE_COUNT], const std::string &floor_image);
