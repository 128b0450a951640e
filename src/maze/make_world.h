// Making the world file and the picture for one seed, as maze does.
#pragma once

#include <cstdint>

// Writes Data/Custom.txt for the clock second `second` (its low 32 bits
// seed the maze) through a temporary file that is synced and moved into
// place only when complete, and shows the picture on standard error.
// With `stamp`, the file's modification time is that second, as if it
// had been made then. Messages start with `program`. Returns the exit
// status: 0 done, 1 an error, 128 + n when stopped by signal n.
int make_world(const char *program, std::int64_t second, bool stamp);
