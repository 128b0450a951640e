// What maze-world's commands share: the file being read and what its
// check found, messages in one form, and the run of a command that reads
// a world file and writes one output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "io/input_file.h"
#include "io/output_buffer.h"
#include "io/output_file.h"
#include "io/quoted.h"
#include "world/check.h"
#include "world/paths.h"
#include "world/reader.h"

extern const char PROGRAM[];

// The run's state: one file read, what it holds, the buffers written.
extern world_reader reader;
extern world_summary summary;
extern output_buffer out;
extern output_buffer side;  // a second output: the model's material file
extern input_file input;
extern progress bar;  // the run's progress, on a terminal

// The progress of reading FILE, shown on a terminal.
void show_reading(const char *path);
extern maze_cells maze;
extern maze_walk walk;          // from the way's end
extern std::int64_t way_start;  // the way's first cell

// "maze-world: PATH: reason" and `note`; returns 2.
int fail(const char *path, int error, const char *note = "");

// Standard output, once everything is written to it: `status`, or 2 and
// the reason.
int stdout_done(int status);

// A map or a page bound for standard output while it is a terminal, where
// it would only fill the screen (as compressors refuse one): said, and 2;
// -1 otherwise. `what` names it ("the map").
int refuse_terminal(const char *output, const char *what, const char *example);

// An input's name in messages: quoted, and "-" is standard input.
std::string shown_path(const char *path);

// A run that a signal stopped: says so (unless standard error would
// block) with what it leaves, and returns 128 + n.
int interrupted(const char *what);

// What an interrupted or failed command leaves of the outputs it was given.
std::string unchanged(const char *a, const char *b = nullptr);

// Opens FILE and reads it once through the check (`keep_off_grid` as
// check_world takes it). Returns -1 when the file is valid and the
// command may go on, else the exit status, the reason said; a stop says
// `outputs_kept`.
int read_and_check(const char *path, const char *outputs_kept, bool keep_off_grid);

// What a command needs of its file beyond being valid: all its walls
// (those on the grid within the grid's limit), all of them on the grid,
// or a perfect maze to walk.
enum need { NEED_WALLS, NEED_GRID, NEED_MAZE };

// -1 when the checked file has what the command needs (`maze` is filled
// in for NEED_MAZE), else 1 with the reason said.
int maze_or_status(const char *path, need what);

// Reads FILE and finds its maze: -1 or the exit status.
int read_maze(const char *path);

// Reads FILE through the check, then makes one or two outputs ("-" is
// standard output) with `write`, into `out` and `side`; `write` returns
// -1, or an exit status with the reason said, having written nothing. The outputs are
// opened first, as temporary files beside their targets, and the input
// read after, so that a stop while the input is still coming (a pipe)
// has the same temporary files to remove as one while writing; they are
// put in place together once all are complete.
int write_outputs(const char *path, const char *const outputs[], int count, need what,
                  const std::function<int()> &write);

// The way out from `from` (-1: the cell farthest from the end) to `to`
// (-1: the exit): into `walk`, from `to`, and `way_start`.
void find_way(std::int64_t from, std::int64_t to);

// An output that is the file being read, through any link, or standard
// input or output that is the same file as an input or an output (as cat
// refuses "input file is output file"): said, and 2; -1 when there is
// none. `to_stdout`: the command writes on standard output.
int refuse_same(const char *input, const char *const outputs[], int count, bool to_stdout);
