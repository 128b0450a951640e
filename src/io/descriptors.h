// The system's calls on file descriptors, one spelling for POSIX and
// Windows: a read, a write, a close and a rewind, each returning what the
// system says (a count, or -1 with errno); and the errno a failed call
// left, for the callers that report it.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

inline long read_some(int fd, char *bytes, std::size_t size)
{
#ifdef _WIN32
    return _read(fd, bytes, static_cast<unsigned>(size));
#else
    return static_cast<long>(read(fd, bytes, size));
#endif
}

inline long write_some(int fd, const char *bytes, std::size_t length)
{
#ifdef _WIN32
    return _write(fd, bytes, static_cast<unsigned>(length));
#else
    return static_cast<long>(write(fd, bytes, length));
#endif
}

inline int close_fd(int fd)
{
#ifdef _WIN32
    return _close(fd);
#else
    return close(fd);
#endif
}

// Back to the file's first byte: 0, or -1 with errno.
inline int rewind_fd(int fd)
{
#ifdef _WIN32
    return _lseeki64(fd, 0, SEEK_SET) == 0 ? 0 : -1;
#else
    return lseek(fd, 0, SEEK_SET) == 0 ? 0 : -1;
#endif
}

// Whether the descriptor is a terminal.
inline bool is_terminal(int fd)
{
#ifdef _WIN32
    return _isatty(fd) != 0;
#else
    return isatty(fd) == 1;
#endif
}

// The errno that the failed call left, or `fallback` when it left none.
inline int error_or(int fallback)
{
    return errno != 0 ? errno : fallback;
}

// The room a pipe is given where the system allows it: 1 MiB, the most an
// ordinary user may ask of Linux by default.
constexpr int PIPE_ROOM = 1024 * 1024;

// Widens the pipe `fd` is on (if it is one) to PIPE_ROOM: past the usual
// 64 KiB, its writer and its reader take turns a sixteenth as often,
// which more than halves what its bytes cost them. Where the system
// refuses, or has no such call, the pipe is left as it is; one that is
// wider already is never narrowed.
inline void widen_pipe(int fd)
{
#ifdef F_SETPIPE_SZ
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && fcntl(fd, F_GETPIPE_SZ) < PIPE_ROOM)
        (void)fcntl(fd, F_SETPIPE_SZ, PIPE_ROOM);
#else
    (void)fd;
#endif
}
