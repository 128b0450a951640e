// The library's writer behind (maze_writer_behind): the world file's
// buffer written on a thread of its own, as the programs write their
// large files (io/write_behind).
#include "library/writer.h"

#include "io/write_behind.h"

namespace {

const maze_writer BEHIND = {output_write_behind};

}  // namespace

extern "C" const maze_writer *maze_writer_behind(void)
{
    return &BEHIND;
}
