// The browser view: one self-contained HTML page that walks through the
// maze in first person with WebGL, its map, the way out and the place in
// its address. The page and its scripts are files of their own (view/),
// built into the program; this writes the page with the maze's data: the
// walls a byte per grid point, in base64, and the textures' PNG images.
#pragma once

#include "io/output_buffer.h"
#include "world/textures/textures.h"
#include "world/walk/paths.h"

#include <cstdint>
#include <string>

// The most a page may have: its maze is one string of its script's, and
// a browser takes a string of at most 2^29 characters (V8's limit), with
// room for the copies the page makes of it while it loads. Larger pages
// load blank, so they are refused before they are written.
constexpr std::uint64_t VIEW_PAGE_LIMIT = 268435456;

// What the page of a perfect maze holds but its walls: its title, which
// names the file `name`, and its data up to the walls (the maze's size,
// its ends, found by walking it, the colours and the images), made once
// for both the page's size and its writing.
struct view_page {
    std::string title;
    std::string head;
};
view_page view_page_of(const world_summary &summary, const maze_cells &maze, const char *name,
                       const texture_set &textures);

// The bytes write_view writes, known before it writes them.
std::uint64_t view_size(const world_summary &summary, const view_page &page);

// Writes the page.
void write_view(const world_summary &summary, const view_page &page, output_buffer &out);
