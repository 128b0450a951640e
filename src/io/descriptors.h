// The system's calls on file descriptors, one spelling for POSIX and
// Windows: a read, a write and a close, each returning what the system
// says (a count, or -1 with errno).
#pragma once

#include <cstddef>

#ifdef _WIN32
#include <io.h>
#else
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
