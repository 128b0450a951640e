// What the library's handles of a read world and of a way through it
// hold (include/maze/maze.h keeps them opaque), shared by the files that
// write what is made of them, and the writing of bytes into a sink.
#pragma once

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>

#include "io/output_buffer.h"
#include "maze/maze.h"
#include "world/read/check.h"
#include "world/walk/paths.h"

struct maze_world {
    world_summary summary;
    maze_cells maze;
    bool has_maze;  // its walls enclose a maze to walk: `maze` is filled in
};

struct maze_way {
    const maze_world *world;
    maze_walk walk;          // from the way's end
    std::int64_t start, at;  // its first cell, and the next to hand over (-1: none left)
    std::int64_t length;
    bool marked;             // its cells marked ON_WAY, for the picture
};

// Writes through `write` into `sink`, as a file would take it: `write`
// returns false, having written nothing, for what is too large to make
// (MAZE_ERROR_SIZE).
template <typename Write>
maze_status write_to_sink(maze_sink sink, void *context, Write write)
{
    if (sink == nullptr)
        return MAZE_ERROR_ARGUMENT;
    try {
        std::unique_ptr<output_buffer> out(new output_buffer{});
        output_start(*out, -1);
        output_to_sink(*out, sink, context);
        if (out->error == ENOMEM)
            return MAZE_ERROR_MEMORY;
        if (!write(*out))
            return MAZE_ERROR_SIZE;
        if (!output_flush(*out))
            return out->error == ENOMEM ? MAZE_ERROR_MEMORY : MAZE_ERROR_SINK;
        return MAZE_OK;
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
}
