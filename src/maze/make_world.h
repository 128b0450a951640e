// Making the world file and the picture for one seed, as maze does.
#pragma once

#include <cstdint>

// Writes Data/Custom.txt for `seed` through a temporary file that is
// synced and moved into place only when complete, and shows the picture
// on standard error. Messages start with `program`. Returns the exit
// status: 0 done, 1 an error, 128 + n when stopped by signal n.
int make_world(const char *program, std::uint32_t seed);
