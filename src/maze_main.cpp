// maze: makes a new random perfect maze of MAZE_COLUMNS by MAZE_ROWS cells,
// writes it as textured 3-D triangles to Data/Custom.txt for a 3-D program
// to load, and draws the same maze in text on standard error.
//
// The clock's second seeds the maze; arguments are ignored. The world file
// is written to a temporary file, synced to the disk and moved into place
// only when it is complete, so a failed or interrupted run leaves the
// previous Data/Custom.txt as it was. Exit status: 0 done, 1 an error
// (reported on standard error unless it is standard error that failed),
// 128 + n when stopped by signal n.

#include <cstdint>
#include <ctime>

#include "maze/make_world.h"

int main()
{
    std::time_t now = std::time(nullptr);
    return make_world("maze", static_cast<std::uint32_t>(static_cast<std::uint64_t>(now)));
}
