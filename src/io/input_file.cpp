#include "io/input_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include "io/descriptors.h"
#include "io/output_buffer.h"

#ifdef _WIN32
#include <io.h>
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// Copies everything `from` holds into a new temporary file.
int copy_in(input_file &in, int from, const volatile std::sig_atomic_t *stop)
{
    errno = 0;
    in.copy = std::tmpfile();
    if (in.copy == nullptr)
        return error_or(EIO);
    in.fd = fileno(in.copy);
    static char bytes[OUTPUT_BUFFER_SIZE];
    for (;;) {
        if (stop != nullptr && *stop != 0)
            return EINTR;
        errno = 0;
        long got = read_some(from, bytes, sizeof bytes);
        if (got == 0)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return error_or(EIO);
        std::size_t done = 0;
        if (int error = write_all(in.fd, bytes, static_cast<std::size_t>(got), stop, done))
            return error;
        in.size += got;
    }
    return input_rewind(in);
}

}  // namespace

int input_open(input_file &in, const char *path, const volatile std::sig_atomic_t *stop)
{
    in.fd = -1;
    in.size = 0;
    in.copy = nullptr;
    bool from_stdin = path[0] == '-' && path[1] == '\0';
    int fd = 0;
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
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int error = error_or(EIO);
        if (!from_stdin)
            (void)close_fd(fd);
        return error;
    }
    if (S_ISDIR(st.st_mode)) {
        if (!from_stdin)
            (void)close_fd(fd);
        return EISDIR;
    }
    if (S_ISREG(st.st_mode) && !from_stdin) {
        in.fd = fd;
        in.size = static_cast<std::int64_t>(st.st_size);
        return 0;
    }
    int error = copy_in(in, fd, stop);
    if (!from_stdin)
        (void)close_fd(fd);
    if (error != 0)
        input_close(in);
    return error;
}

int input_rewind(const input_file &in)
{
    errno = 0;
    return rewind_fd(in.fd) == 0 ? 0 : error_or(EIO);
}

void input_close(input_file &in)
{
    if (in.copy != nullptr)
        (void)std::fclose(in.copy);
    else if (in.fd >= 0)
        (void)close_fd(in.fd);
    in.copy = nullptr;
    in.fd = -1;
}
