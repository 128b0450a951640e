// What maze-world's commands share: the run's state (the file being read
// and what its check found, the outputs' buffers), messages in one form,
// and the run of a command that reads a world file and writes its outputs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "io/input_file.h"
#include "io/output_buffer.h"
#include "io/output_file.h"
#include "io/quoted.h"
#include "maze/maze.h"
#include "world/read/check.h"
#include "world/walk/paths.h"
#include "world/read/reader.h"
#include "world/textures/textures.h"

extern const char PROGRAM[];

// A command's run: one file read, what it holds, the buffers written.
// The entry file makes one for the run and passes it to the command.
struct run_state {
    const char *path;   // the world file, as given ("-": standard input)
    std::string shown;  // its name as messages show it
    input_file input;
    world_reader reader;
    world_summary summary;
    maze_cells maze;
    output_buffer out;
    output_buffer side;  // a second output: the model's material file
    output_buffer images[TEXTURE_COUNT + 1];  // the model's images, the floor's last, beside it
    progress bar;        // the run's progress, on a terminal
};

// The world file the command reads: `path` ("-" for standard input),
// named in messages as `shown`.
void name_input(run_state &run, const char *path);

// "maze-world: NAME: reason" and `note`; returns 2.
int fail(run_state &run, const char *name, int error, const char *note = "");

// Standard output, once everything is written to it: `status`, or 2 and
// the reason.
int stdout_done(run_state &run, int status);

// A map or a page bound for standard output while it is a terminal, where
// it would only fill the screen (as compressors refuse one): said, and 2;
// -1 otherwise. `what` names it ("the map").
int refuse_terminal(const char *output, const char *what, const char *example);

// A run that a signal stopped: says so (unless standard error would
// block) with what it leaves, and returns 128 + n.
int interrupted(run_state &run, const char *what);

// What an interrupted or failed command leaves of the outputs it was
// given: `a`, and `b`, and with `images` the images beside them.
std::string unchanged(const char *a, const char *b = nullptr, bool images = false);

// Opens the input and reads it once through the check (`keep_off_grid`
// as check_world takes it), showing its progress on a terminal. Returns
// -1 when it was read to its end, else the exit status with the reason
// said; a stop says `outputs_kept`. `run.reader.errors` says whether it
// is valid.
int read_input(run_state &run, const char *outputs_kept, bool keep_off_grid);

// The input read through the library into a world (maze_world_read_fd_with)
// whose walls enclose a maze to walk, or with `flags` what they ask,
// shown as read_input shows it: -1 with *world kept, else the exit
// status with the reason said: 1 for a file that breaks a rule (its
// first error, and how many more) or has not what is asked, 2 for one
// that cannot be read; a stop says `outputs_kept`.
int read_world_maze(run_state &run, const char *outputs_kept, maze_world **world, int flags = 0);

// The input read and checked through the library (maze_check_fd_with,
// `flags` as it takes them), shown as read_input shows it: -1 with
// `report` filled in, valid or not, else the exit status with the
// reason said.
int check_input(run_state &run, int flags, maze_report &report);

// read_input, and -1 only when the file is valid: an invalid one's first
// error is said on standard error, and 1.
int read_and_check(run_state &run, const char *outputs_kept, bool keep_off_grid);

// -1 when the checked file has what the command needs (`maze` is filled
// in for NEED_MAZE), else 1 with the reason said.
int maze_or_status(run_state &run, need what);

// The most outputs a command makes: a model, its materials and its
// images, the walls' and the floor's.
constexpr int MAX_OUTPUTS = 3 + TEXTURE_COUNT;

// Reads the input through the check, then makes its outputs ("-" is
// standard output) with `write`: one into `out`; or, of a model, its
// images into `images`, then its materials into `out`, then the model
// into `side`, named in that order; `write` returns -1, or an exit
// status with the reason said, having written nothing. The outputs are
// opened first, as temporary files beside their targets, and the input
// read after, so that a stop while the input is still coming (a pipe)
// has the same temporary files to remove as one while writing; they are
// put in place together once all are complete.
int write_outputs(run_state &run, const char *const outputs[], int count, need what,
                  const std::function<int()> &write);

// The same with the input read by `read` (given what a stop leaves,
// `kept`), which returns -1 or the exit status with the reason said.
int write_outputs(run_state &run, const char *const outputs[], int count,
                  const std::function<int(const char *kept)> &read, const std::function<int()> &write);

// A world the library read, freed when the command ends.
using world_held = std::unique_ptr<maze_world, decltype(&maze_world_free)>;

// The input read through the library into `world` (read_world_maze with
// `flags`), as write_outputs reads it.
std::function<int(const char *kept)> read_through_library(run_state &run, world_held &world, int flags);

// A sink of the library's into an output's buffer (`buffer`): nonzero
// once the buffer has failed (a full disk, a stop), which ends the call;
// the failure is said when the output is finished.
int into_buffer(void *buffer, const void *bytes, std::size_t length);

// What a call of the library's that writes into outputs' buffers comes
// to: -1 for MAZE_OK and for a buffer that failed (said as the outputs
// are finished), else the reason said for `output`, and 2.
int library_status(run_state &run, maze_status status, const char *output);

// The walls' images: the program's own, or with `dir` the user's, read
// from DIR/0.png to 4.png and 9.png. -1, or 2 with the image that could
// not be read and why said.
int textures_or_status(run_state &run, const char *dir, texture_set &set);

// An output that is the file being read, through any link, or standard
// input or output that is the same file as an input or an output (as cat
// refuses "input file is output file"): said, and 2; -1 when there is
// none. `to_stdout`: the command writes on standard output.
int refuse_same(const run_state &run, const char *const outputs[], int count, bool to_stdout);
