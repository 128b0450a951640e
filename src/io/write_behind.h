// A regular file or a pipe written behind its maker, on a thread of its
// own: while the maker fills one chunk, the system takes the one before
// (and starts a file's on its way to the disk), so that making the bytes,
// copying them into the system and syncing them overlap, and the sync at
// the end has little left to wait for. The thread writes on a descriptor
// of its own that shares the file's offset, so the offset ends where
// plain writing would leave it. On Windows, and for anything else (a
// terminal, a device), the caller writes plainly.
#pragma once

#include "io/stop_flag.h"
#include <cstddef>

#include "io/output_buffer.h"

struct write_behind;

// The bytes a buffer writes plainly before a writer behind takes over: a
// small file is done before a thread would have started.
constexpr std::size_t WRITE_BEHIND_AFTER = std::size_t{8} * 1024 * 1024;

// Lets a writer behind take over `out` once WRITE_BEHIND_AFTER bytes are
// written, if it writes a regular file or a pipe; output_end_behind ends it.
void output_write_behind(output_buffer &out);

// The chunks a writer behind hands its maker, and how many it holds: a
// quarter of a MiB each, which a handing-on costs next to nothing
// against, and a MiB in all.
constexpr std::size_t WRITE_BEHIND_CHUNK = std::size_t{256} * 1024;
constexpr int WRITE_BEHIND_CHUNKS = 4;

// Starts writing `fd` behind, `sent` bytes having been written into it
// plainly; the thread stops taking chunks once `stop` (which may be null)
// points at a non-zero value, and the writing then fails with EINTR.
// Null when `fd` is neither a regular file nor a pipe, or no thread can
// be had: the caller then writes plainly.
write_behind *write_behind_start(int fd, std::size_t sent, const stop_flag *stop);

// A chunk to fill, WRITE_BEHIND_CHUNK bytes: waits while the thread holds
// all of them. Null when the stop comes meanwhile.
char *write_behind_take(write_behind *w);

// Hands the chunk's first `length` bytes on to be written, in the order
// given. Returns the errno of the first failed write so far, or 0; after
// a failure, or a stop, the chunks given are dropped unwritten.
int write_behind_give(write_behind *w, const char *chunk, std::size_t length);

// Bytes the system has taken so far, those written plainly included.
std::size_t write_behind_sent(write_behind *w);

// Waits until every chunk given is written or dropped. Returns the errno
// of the first failure, or 0; EINTR when the stop comes meanwhile.
int write_behind_wait(write_behind *w);

// Ends the writing: the thread stops after the write it may be in, drops
// whatever else it was given, and frees its chunks.
void write_behind_end(write_behind *w);
