// A world file's bytes read and checked, for the library's calls that
// check one and those that keep what it holds.
#pragma once

#include <cstddef>

#include "maze/maze.h"
#include "world/read/check.h"

// Checks the `length` bytes at `bytes` into `summary` and `report`: MAZE_OK
// whether or not the file is valid (report->valid says), else why it
// could not be read; with `perfect_only`, a maze with a loop breaks a rule.
// With `keep_off_grid`, the walls off the grid are kept, for a model.
maze_status library_check(const char *bytes, std::size_t length, world_summary &summary, maze_report &report,
                          bool perfect_only = false, bool keep_off_grid = false);

// The same, read from the open file descriptor `fd` to its end, with
// what `hooks` (which may be null) asks: MAZE_ERROR_STOPPED once its stop
// is set, the system's error of a failed read in hooks->read_error.
maze_status library_check_fd(int fd, maze_read_hooks *hooks, world_summary &summary, maze_report &report,
                             bool perfect_only = false, bool keep_off_grid = false);
