#include "io/output_file.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#endif

#include "io/descriptors.h"

namespace {

constexpr int STDOUT_FD = 1;

// A thing that cannot be replaced by a file: what the path leads to,
// through any link, is a device, a FIFO or a socket.
bool is_special(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return false;
#ifdef _WIN32
    return S_ISCHR(st.st_mode);
#else
    return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
#endif
}

// A descriptor of the output's own on descriptor `fd`, or on `path`: -1
// with errno when there is none.
int duplicate(int fd)
{
#ifdef _WIN32
    return _dup(fd);
#else
    return fcntl(fd, F_DUPFD_CLOEXEC, 3);
#endif
}

int open_into(const char *path)
{
#ifdef _WIN32
    return _open(path, _O_WRONLY | _O_BINARY);
#else
    return open(path, O_WRONLY | O_CLOEXEC);
#endif
}

// Starts `out` on `fd`, written into as it is; errno, or `fallback`,
// when there is no descriptor.
int start_on(output_file &o, output_buffer &out, int fd, int fallback,
             const stop_flag *stop)
{
    if (fd < 0)
        return error_or(fallback);
    o.file.fd = fd;
    widen_pipe(fd);
    output_start(out, fd, stop);
    return 0;
}

}  // namespace

int output_open(output_file &o, output_buffer &out, const char *path,
                const stop_flag *stop)
{
    o.path = path;
    o.out = &out;
    o.replacing = false;
    o.is_stdout = path[0] == '-' && path[1] == '\0';
    o.file.fd = -1;
    o.file.temporary[0] = '\0';
    o.file.aside[0] = '\0';
    o.file.had_old = false;
    if (o.is_stdout) {
        widen_pipe(STDOUT_FD);
        output_start(out, STDOUT_FD, stop);
        return 0;
    }
    if (int named = named_descriptor(path); named >= 0) {
        errno = 0;
        return start_on(o, out, duplicate(named), EBADF, stop);
    }
    if (is_special(path)) {
        errno = 0;
        return start_on(o, out, open_into(path), EIO, stop);
    }
    if (int error = replacement_open(o.file, path))
        return error;
    o.replacing = true;
    output_start(out, o.file.fd, stop);
    return 0;
}

int output_finish(output_file &o, output_buffer &out)
{
    bool flushed = output_flush(out);
    output_end_behind(out);
    if (o.replacing) {
        if (!flushed) {
            replacement_abandon(o.file);
            return out.error;
        }
        return replacement_finish(o.file);
    }
    int error = flushed ? 0 : out.error;
    if (!o.is_stdout && o.file.fd >= 0) {
        errno = 0;
        if (close_fd(o.file.fd) != 0 && error == 0)
            error = error_or(EIO);
        o.file.fd = -1;
    }
    return error;
}

int output_place(output_file &o, const stop_flag *stop)
{
    if (!o.replacing)
        return 0;
    o.replacing = false;
    return replacement_move(o.file, stop);
}

int output_place_all(output_file *const outputs[], int count,
                     const stop_flag *stop, int &failed, bool &placed_all)
{
    placed_all = false;
    int error = 0;
    failed = 0;
    if (count > PLACED_MOST)
        return EINVAL;
    // Other runs placing the same files wait for these to land together.
    int lock = -2;
    if (count > 1 && outputs[0]->replacing) {
        lock = replacement_lock(outputs[0]->file.target, stop, error);
        if (lock == -1)
            return error;
    }
    for (int i = 0; i + 1 < count && error == 0; ++i)
        if (outputs[i]->replacing) {
            error = replacement_keep_old(outputs[i]->file);
            failed = i;
        }
    int placed = 0;
    // Which outputs a move put in place, so that a failure takes back
    // those that stood nowhere before: the set is whole or not there.
    bool moved[PLACED_MOST] = {};
    for (; error == 0 && placed < count; ++placed) {
        failed = placed;
        moved[placed] = outputs[placed]->replacing;
        error = output_place(*outputs[placed], stop);
    }
    if (error != 0)
        for (int i = placed - 2; i >= 0; --i) {  // the ones that moved before the failure
            if (moved[i] && !outputs[i]->file.had_old)
                (void)std::remove(outputs[i]->file.target);
            replacement_restore_old(outputs[i]->file);
        }
    // The old files' second names go; one that cannot be removed is said,
    // the set being in place.
    bool was_placed = error == 0;
    for (int i = 0; i < count; ++i)
        if (int dropped = replacement_drop_old(outputs[i]->file); dropped != 0 && error == 0) {
            error = dropped;
            failed = i;
        }
    placed_all = was_placed;
    replacement_unlock(lock, outputs[0]->file.target);
    return error;
}

void output_abandon(output_file &o)
{
    if (o.out != nullptr)
        output_end_behind(*o.out);
    if (o.replacing) {
        replacement_abandon(o.file);
        (void)replacement_drop_old(o.file);
        o.replacing = false;
    } else if (!o.is_stdout && o.file.fd >= 0) {
        (void)close_fd(o.file.fd);
        o.file.fd = -1;
    }
}
