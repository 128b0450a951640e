// Whether two names, or a descriptor and a name, are one file: what a
// command checks before it writes, so that it never writes over what it
// reads. On POSIX systems by the file's device and number, which cost
// nothing to load; Windows, which gives no such numbers through stat,
// asks the C++ library's file system.
#include "io/output_file.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <filesystem>
#include <system_error>

bool same_file(const char *a, const char *b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool same_regular_file(const char *a, const char *b)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(a, ec) && !ec && same_file(a, b);
}

bool fd_is_file(int, const char *)
{
    return false;
}

bool fds_same_file(int, int)
{
    return false;
}
#else
namespace {

bool one_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool same_file(const char *a, const char *b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && one_file(sa, sb);
}

bool same_regular_file(const char *a, const char *b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && S_ISREG(sa.st_mode) && one_file(sa, sb);
}

bool fd_is_file(int fd, const char *path)
{
    struct stat a, b;
    return fstat(fd, &a) == 0 && stat(path, &b) == 0 && S_ISREG(a.st_mode) && one_file(a, b);
}

bool fds_same_file(int fd_a, int fd_b)
{
    struct stat a, b;
    return fstat(fd_a, &a) == 0 && fstat(fd_b, &b) == 0 && S_ISREG(a.st_mode) && one_file(a, b);
}
#endif
