// A world file's bytes read and checked, for the library's calls that
// check one and those that keep what it holds.
#pragma once

#include <cstddef>

#include "maze/maze.h"
#include "world/read/check.h"

// Checks the `length` bytes at `bytes` into `summary` and `report`: MAZE_OK
// whether or not the file is valid (report->valid says), else why it
// could not be read.
maze_status library_check(const char *bytes, std::size_t length, world_summary &summary, maze_report &report);

// The same, read from the open file descriptor `fd` to its end.
maze_status library_check_fd(int fd, world_summary &summary, maze_report &report);
