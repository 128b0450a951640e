// The browser view: one self-contained HTML page that walks through the
// maze in first person with WebGL, its map, the way out and the place in
// its address. The page and its scripts are files of their own
// (src/world/view/), built into the program; this writes the page with
// the maze's data: the walls a byte per grid point, in base64.
#pragma once

#include "io/output_buffer.h"
#include "world/paths.h"

// Writes the page of a perfect maze; `name` names the file in its title.
void write_view(const world_summary &summary, const maze_cells &maze, const char *name,
                output_buffer &out);
