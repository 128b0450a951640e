// A regular file read ahead of its reader, on a thread of its own: while
// the reader works through one chunk, the system copies the next into a
// second, so that copy costs the reader no time. The thread reads with
// pread on a descriptor of its own, so the reader's descriptor may be
// closed at any moment; its offset is kept where plain reading would
// leave it. Windows, and any file that is not a regular one, read plainly.
#pragma once

#include <cstddef>

struct read_ahead;

// The room before each chunk's bytes, where the unread end of the chunk
// before is moved: the reader keeps no more than this across a chunk.
constexpr std::size_t READ_AHEAD_ROOM_BEFORE = 1024;

// Starts reading `fd` from its offset, in chunks of `chunk` bytes, the
// first of at most `first` (0: a whole chunk). Null when `fd` is not a
// regular file, or no thread or descriptor can be had: the caller then
// reads the file itself.
read_ahead *read_ahead_start(int fd, std::size_t chunk, std::size_t first);

// The next chunk, with the `kept` bytes at `tail` (at most
// READ_AHEAD_ROOM_BEFORE, and they may lie in the chunk given before)
// moved just before it: *bytes points at those, the chunk's own bytes
// follow, and one byte after them is free. Returns the chunk's length,
// 0 at the end of the file, or -1 with errno set. After 0 or -1 no more
// is read; *bytes stays good until read_ahead_end.
long read_ahead_next(read_ahead *ahead, const char *tail, std::size_t kept, char **bytes);

// Ends the reading: the thread stops after the read it may be in, and
// whatever it holds is freed.
void read_ahead_end(read_ahead *ahead);
