// Where a command's output goes: a regular file (or a new name) is
// replaced whole or not at all, through a temporary file beside it, its
// links followed; a character device, a FIFO or a socket is written into
// directly, as cp and sort -o do, since it cannot be replaced; "-" is
// standard output, and a name of a descriptor (/dev/stdout, /dev/fd/N)
// is that descriptor, written into as it is.
#pragma once

#include "io/stop_flag.h"

#include "io/file_replacement.h"
#include "io/output_buffer.h"

struct output_file {
    const char *path = nullptr;  // as given
    bool replacing = false;      // through `file`, moved into place when complete
    bool is_stdout = false;
    file_replacement file = {nullptr, {}, {}, -1, {}, false};
    output_buffer *out = nullptr;  // the buffer written into it, whose writer behind ends with it
};

// Opens `path` ("-" for standard output) and starts `out` on it, with
// `stop` as output_start takes it. Returns 0 or errno.
int output_open(output_file &o, output_buffer &out, const char *path,
                const stop_flag *stop);

// Flushes `out` (ending its writer behind) and, for a file, syncs and
// closes it without moving it into place yet. Returns 0 or errno; on failure the temporary file is
// gone.
int output_finish(output_file &o, output_buffer &out);

// Moves a finished file into place (nothing to do for a device or
// standard output). Returns 0 or errno.
int output_place(output_file &o, const stop_flag *stop);

// Puts several finished outputs in place as one: each old file is kept
// aside (a second name) until the last output has moved, and should a
// move fail, the outputs moved before it get their old files back, and
// those that stood where nothing stood before are taken away again.
// Returns 0 or errno, with `failed` the index of the output that failed.
// `placed_all` says that every output is in place even so: only an old
// file's second name, still at outputs[failed]->file.aside, could not be
// removed.
constexpr int PLACED_MOST = 16;  // outputs placed as one
int output_place_all(output_file *const outputs[], int count,
                     const stop_flag *stop, int &failed, bool &placed_all);

// Gives up: the buffer's writer behind ends, the temporary file, if any,
// is removed and the target kept.
void output_abandon(output_file &o);

// True when `a` and `b` name one existing file (through any link).
bool same_file(const char *a, const char *b);

// The same, for a regular file only: two names of one device are not one
// file that either output would replace.
bool same_regular_file(const char *a, const char *b);

// True when the descriptor `fd` is open on the regular file that `path`
// names (through any link): standard input or output that is a file a
// command reads or writes by name. (Not told on Windows.)
bool fd_is_file(int fd, const char *path);

// True when two descriptors are open on one regular file.
bool fds_same_file(int a, int b);
