// Making a world file and its picture for one seed, as maze does: the
// maze made and written by the library (maze_write_fd), into a temporary
// file that is synced and moved into place only when complete, with the
// program's signals, messages and exit status.
#pragma once

#include <cstdint>

#include "io/progress.h"
#include "maze/maze.h"

struct world_request {
    const char *program;  // messages start with it
    // Where the world file goes: null for maze's Data/Custom.txt, which
    // is always replaced; else a path, replaced the same way when it is a
    // regular file or a new name, written into when it is a device, a
    // FIFO or a socket, or "-" for standard output.
    const char *path;
    std::int32_t columns, rows;  // a size maze_triangles allows
    std::uint32_t seed;
    // Loops and a bias of its own, as the library's options take them:
    // `loops` 0 and `bias_given` 0 make the maze maze makes.
    double loops, bias;
    int bias_given;
    const char *shape_options; // the options that give the shape, said with the seed, or null
    bool stamp;           // date the new file `second`
    std::int64_t second;
    bool picture;         // show the picture on standard error
    bool say_seed;        // and then say the seed, so that the maze can be made again
    progress *shown;      // told of the rows made, when the picture is not shown; or null
    // How the world file is written: maze_writer_behind() for behind
    // the maker, on a thread of its own; null for plainly, as maze's own
    // run writes its small file, with no thread.
    const maze_writer *writer;
};

// Makes the world file and shows the picture. maze's own run takes its
// memory from a room of the program's own, so that it allocates nothing.
// Returns the exit status: 0 done, 1 an error, 128 + n when stopped by
// signal n.
int make_world(const world_request &request);

// maze's run: Data/Custom.txt of the built size for the clock second
// `second` (its low 32 bits seed the maze), dated that second with
// `stamp`.
int make_world(const char *program, std::int64_t second, bool stamp);
