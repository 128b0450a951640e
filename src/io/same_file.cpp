// Whether two names, or a descriptor and a name, are one file: what a
// command checks before it writes, so that it never writes over what it
// reads. A file of its own, so that maze, which needs none of it, loads
// none of the file system library.
#include "io/output_file.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

bool same_file(const char *a, const char *b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

#ifdef _WIN32
// Windows gives no file numbers to compare through stat.
bool fd_is_file(int, const char *)
{
    return false;
}

bool fds_same_file(int, int)
{
    return false;
}
#else
bool fd_is_file(int fd, const char *path)
{
    struct stat a, b;
    return fstat(fd, &a) == 0 && stat(path, &b) == 0 && S_ISREG(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool fds_same_file(int fd_a, int fd_b)
{
    struct stat a, b;
    return fstat(fd_a, &a) == 0 && fstat(fd_b, &b) == 0 && S_ISREG(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
#endif
