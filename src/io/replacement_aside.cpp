// Keeping a replaced file's old contents aside until a second file has
// followed it into place, so that a pair of files (a model and its
// materials) is replaced together or not at all: the old file gets a
// second name, a hard link, that can be moved back over the target.
#include "io/file_replacement.h"

#include "io/descriptors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32

int lstat_or_stat(const char *path, struct stat *st)
{
    return stat(path, st);
}

int link_file(const char *from, const char *to)
{
    std::error_code ec;
    std::filesystem::create_hard_link(from, to, ec);
    if (ec) {
        errno = ec.value() != 0 && ec.category() == std::generic_category() ? ec.value() : EACCES;
        return -1;
    }
    return 0;
}

int move_back(const char *from, const char *to)
{
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return ec ? -1 : 0;
}

#else

int lstat_or_stat(const char *path, struct stat *st)
{
    return lstat(path, st);
}

int link_file(const char *from, const char *to)
{
    // The target is a file, its links already followed; a link that is
    // left at it (one to a device) is kept as the link it is.
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int move_back(const char *from, const char *to)
{
    return std::rename(from, to);
}

#endif

}  // namespace

int replacement_keep_old(file_replacement &file)
{
    std::memcpy(file.aside, file.temporary, std::strlen(file.temporary) + 1);
    // The kept name differs from the temporary file's in its last digit.
    std::size_t at = std::strlen(file.aside) - 5;
    file.aside[at] = file.aside[at] == 'a' ? 'b' : 'a';
    // Another run may replace the target at any moment: a link made just
    // as the old file loses its last name fails with ENOENT, though a
    // file (the new one) is there; so the link is tried again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct stat st;
        errno = 0;
        if (lstat_or_stat(file.target, &st) != 0) {
            int error = errno;
            file.aside[0] = '\0';
            return error == ENOENT ? 0 : error_or(EIO);
        }
        errno = 0;
        if (link_file(file.target, file.aside) == 0)
            return 0;
        if (errno != ENOENT)
            break;
    }
    int error = error_or(EIO);
    file.aside[0] = '\0';
    return error;
}

void replacement_restore_old(file_replacement &file)
{
    if (file.aside[0] != '\0' && move_back(file.aside, file.target) == 0)
        file.aside[0] = '\0';
    (void)replacement_drop_old(file);
}

int replacement_drop_old(file_replacement &file)
{
    if (file.aside[0] == '\0')
        return 0;
    // A removal that a signal cut short is made again.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        errno = 0;
        if (std::remove(file.aside) == 0 || errno == ENOENT) {
            file.aside[0] = '\0';
            return 0;
        }
        if (errno != EINTR)
            break;
    }
    return error_or(EIO);
}

