/*
 * Opens a command's input and checks its kind with fstat, so that the caller gets a descriptor
 * only when everything succeeded.
 */
#include "io/input_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include "io/descriptors.h"

#ifdef _WIN32
#include <io.h>
#endif

namespace {
constexpr int STDIN_FD = 0;
}

int input_open(input_file &in, const char *path)
{
    in.fd = -1;
    in.size = -1;
    bool from_stdin = path[0] == '-' && path[1] == '\0';
    int fd = STDIN_FD;
    if (!from_stdin) {
        errno = 0;
#ifdef _WIN32
        fd = _open(path, _O_RDONLY | _O_BINARY);
#else
        fd = open(path, O_RDONLY | O_CLOEXEC);
#endif
        if (fd < 0)
            return error_or(EIO);
    }
    // POSIX lets a folder be opened for reading, so it is refused here rather than at the first
    // read.
    struct stat st;
    int error = 0;
    errno = 0;
    if (fstat(fd, &st) != 0)
        error = error_or(EIO);
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    if (error != 0) {
        if (!from_stdin)
            (void)close_fd(fd);
        return error;
    }
    in.fd = fd;
    if (S_ISREG(st.st_mode))
        in.size = static_cast<std::int64_t>(st.st_size);
    else
        widen_pipe(fd);
    return 0;
}

void input_close(input_file &in)
{
    // Skips standard input and the -1 of a failed open or an earlier close, so closing twice is
    // harmless.
    if (in.fd > STDIN_FD)
        (void)close_fd(in.fd);
    in.fd = -1;
}
