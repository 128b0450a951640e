// A regular file read ahead of its reader, on a thread of its own: while
// the reader works through one chunk, the system copies the next into a
// second, so that copy costs the reader no time. The thread reads with
// pread on a descriptor of its own, so the reader's descriptor may be
// closed at any moment; its offset is left, at the end, where plain
// reading would leave it. On Windows, and for anything but a regular
// file, the reader reads plainly.
#pragma once

#include <cstddef>
#include <cstdint>

struct read_ahead;

// The room before each chunk's bytes, where the unread end of the chunk
// before is moved: the reader keeps no more than this across a chunk.
constexpr std::size_t READ_AHEAD_ROOM_BEFORE = 1024;

// Starts reading `fd` in chunks of `chunk` bytes, `skip` bytes past its
// offset: the caller reads those itself, with plain reads, while the
// thread gets going, which can take a good part of a millisecond. Null
// when `fd` is not a regular file, holds no more than `skip` bytes past
// its offset, or no thread or descriptor can be had: the caller then
// reads the whole file itself.
read_ahead *read_ahead_start(int fd, std::size_t chunk, std::int64_t skip);

// The next chunk, with the `kept` bytes at `tail` (at most
// READ_AHEAD_ROOM_BEFORE, and they may lie in the chunk given before)
// moved just before it: *bytes points at those, the chunk's own bytes
// follow, and one byte after them is free. Returns the chunk's length,
// 0 at the end of the file, or -1 with errno set. After 0 or -1 no more
// is read; *bytes stays good until read_ahead_end.
long read_ahead_next(read_ahead *ahead, const char *tail, std::size_t kept, char **bytes);

#ifndef _WIN32
// Fills `to` with up to `want` bytes of `fd` from offset `at`, its own
// offset untouched: the count, short only at the file's end or a failure
// (then -1 if nothing came, errno set).
long pread_fully(int fd, char *to, std::size_t want, std::int64_t at);
#endif

// Ends the reading: the thread stops after the read it may be in, and
// whatever it holds is freed.
void read_ahead_end(read_ahead *ahead);
