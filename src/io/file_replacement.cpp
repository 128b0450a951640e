#include "io/file_replacement.h"

#include "io/descriptors.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <filesystem>
#include <io.h>
#include <sys/utime.h>
#include <system_error>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// A well-mixed 64-bit value from a running counter (splitmix64).
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// The longest name of a file in a folder that the usual file systems take.
constexpr std::size_t NAME_ROOM = 255;
// What a temporary name adds to the target's: a dot, 12 hex digits, ".tmp".
constexpr std::size_t TEMPORARY_SUFFIX = 17;

// Where the last part of `path`, the file's own name, starts.
std::size_t name_start(const char *path)
{
    std::size_t start = 0;
    for (std::size_t i = 0; path[i] != '\0'; ++i)
        if (path[i] == '/'
#ifdef _WIN32
            || path[i] == '\\'
#endif
        )
            start = i + 1;
    return start;
}

// The temporary file's name: the target's name, 12 hex digits and ".tmp",
// so that a file left by a killed run is easy to recognise. A name too
// long for that is cut short first (at a character's start, for names in
// UTF-8), so that the temporary name fits whatever the target's.
void temporary_name(char *name, const char *target, std::uint64_t salt)
{
    static const char hex[] = "0123456789abcdef";
    std::size_t length = std::strlen(target), start = name_start(target);
    if (length - start + TEMPORARY_SUFFIX > NAME_ROOM) {
        length = start + NAME_ROOM - TEMPORARY_SUFFIX;
        while (length > start && (static_cast<unsigned char>(target[length]) & 0xC0) == 0x80)
            --length;
    }
    char *p = name;
    for (std::size_t i = 0; i < length; ++i)
        *p++ = target[i];
    *p++ = '.';
    for (int i = 0; i < 12; ++i)
        *p++ = hex[(salt >> (4 * i)) & 0xF];
    std::memcpy(p, ".tmp", 5);
}

// The folder that holds `path`, into `folder` (REPLACEMENT_PATH_ROOM bytes).
void folder_of(char *folder, const char *path)
{
    const char *slash = std::strrchr(path, '/');
#ifdef _WIN32
    const char *backslash = std::strrchr(path, '\\');
    if (backslash != nullptr && (slash == nullptr || backslash > slash))
        slash = backslash;
#endif
    if (slash == nullptr) {
        std::memcpy(folder, ".", 2);
        return;
    }
    std::size_t length = slash == path ? 1 : static_cast<std::size_t>(slash - path);
    std::memcpy(folder, path, length);
    folder[length] = '\0';
}

// Why the temporary file beside `target` could not be created, from errno.
// Windows calls a file in the folder's place a missing path; say what
// POSIX says, which is what the user has to fix.
int open_failure(const char *target)
{
    int error = error_or(EIO);
    char folder[REPLACEMENT_PATH_ROOM];
    folder_of(folder, target);
    struct stat st;
    if (error == ENOENT && stat(folder, &st) == 0 && !S_ISDIR(st.st_mode))
        error = ENOTDIR;
    return error;
}

#ifdef _WIN32

// The old file's state that the new one takes over: nothing on Windows
// but what the checks below need.
struct old_file {
    bool present;
};

int check_target(const char *target, old_file &old)
{
    old.present = false;
    struct stat st;
    if (stat(target, &st) != 0)
        return errno == ENOENT ? 0 : error_or(EIO);
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    // A read-only file may not be written, so it is not replaced either.
    if ((st.st_mode & _S_IWRITE) == 0)
        return EACCES;
    old.present = true;
    return 0;
}

int take_over(int, const old_file &)
{
    return 0;
}

int sync_file(int fd)
{
    return _commit(fd);
}

int move_file(const char *from, const char *to)
{
    // msvcrt's rename() refuses to replace a file; this one replaces it.
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) {
        errno = ec.value() != 0 && ec.category() == std::generic_category() ? ec.value() : EACCES;
        return -1;
    }
    return 0;
}

void sync_folder(const char *)
{
    // Windows keeps no separate folder data to sync.
}

int set_file_time(int fd, std::int64_t second)
{
    __utimbuf64 times{second, second};
    return _futime64(fd, &times) == 0 ? 0 : error_or(EIO);
}


#else

struct old_file {
    bool present;  // a regular file is there, not a link
    struct stat st;
};

// What is at the target now. A folder is refused; a link is replaced as
// it stands, whatever it points to; a file is replaced only if it could
// be written (root may write it, as root may replace it).
int check_target(const char *target, old_file &old)
{
    old.present = false;
    if (lstat(target, &old.st) != 0)
        return errno == ENOENT ? 0 : error_or(EIO);
    if (S_ISDIR(old.st.st_mode))
        return EISDIR;
    if (S_ISLNK(old.st.st_mode))
        return 0;
    if (faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) != 0)
        return error_or(EACCES);
    old.present = S_ISREG(old.st.st_mode);
    return 0;
}

// The new file takes the old one's owner and group where the system lets
// it (root; a group the user is in), then its permission bits, so that a
// private world file stays private.
int take_over(int fd, const old_file &old)
{
    if (!old.present)
        return 0;
    struct stat now;
    if (fstat(fd, &now) != 0)
        return error_or(EIO);
    bool other_owner = now.st_uid != old.st.st_uid || now.st_gid != old.st.st_gid;
    if (other_owner && fchown(fd, old.st.st_uid, old.st.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st.st_gid) != 0) {
        // Neither owner nor group may be kept: the file stays the user's.
    }
    if (fchmod(fd, old.st.st_mode & 0777) != 0)
        return error_or(EIO);
    return 0;
}

int sync_file(int fd)
{
    return fsync(fd);
}

int move_file(const char *from, const char *to)
{
    return std::rename(from, to);
}

int set_file_time(int fd, std::int64_t second)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(second);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return futimens(fd, times) == 0 ? 0 : error_or(EIO);
}

// The move is an entry in the folder: syncing the folder makes it last.
// It is already done when this fails, so a failure here is not reported.
void sync_folder(const char *path)
{
    char folder[REPLACEMENT_PATH_ROOM];
    folder_of(folder, path);
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)fsync(fd);
        (void)close(fd);
    }
}

int lock_folder(const char *path, const volatile std::sig_atomic_t *stop, int &error)
{
    char folder[REPLACEMENT_PATH_ROOM];
    folder_of(folder, path);
    // A folder that may not be read (mode -wx) is placed into unlocked.
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -2;
    // A signal ends the wait (no SA_RESTART); only a stop gives up.
    for (;;) {
        errno = 0;
        if (flock(fd, LOCK_EX) == 0)
            return fd;
        if (errno != EINTR || (stop != nullptr && *stop != 0))
            break;
    }
    error = error_or(EIO);
    (void)close(fd);
    return -1;
}

#endif

}  // namespace

#ifdef _WIN32
// Runs on Windows are not kept from placing files at the same moment.
int replacement_lock(const char *, const volatile std::sig_atomic_t *, int &error)
{
    error = 0;
    return -2;
}

void replacement_unlock(int) {}
#else
int replacement_lock(const char *target, const volatile std::sig_atomic_t *stop, int &error)
{
    error = 0;
    return lock_folder(target, stop, error);
}

void replacement_unlock(int lock)
{
    if (lock >= 0)
        (void)close(lock);  // closing the folder lets the lock go
}
#endif

#ifdef _WIN32
// The C library that MinGW programs use on Windows (msvcrt) ignores
// fopen's "x", so the exclusive open is made with _open and _O_EXCL.
int open_exclusive(const char *path)
{
    return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
#else
int open_exclusive(const char *path)
{
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
#endif

int replacement_open(file_replacement &file, const char *target)
{
    file.target = target;
    file.temporary[0] = '\0';
    file.aside[0] = '\0';
    file.fd = -1;
    if (std::strlen(target) + TEMPORARY_SUFFIX + 1 >= sizeof file.temporary)
        return ENAMETOOLONG;

    old_file old;
    if (int error = check_target(target, old))
        return error;

    // Runs started at once draw different names from the clock's fine
    // ticks and the stack's address; a name that is taken all the same is
    // skipped, since the file is created exclusively.
    int local = 0;
    std::uint64_t salt =
        static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&local));
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_name(file.temporary, target, mix(salt + static_cast<std::uint64_t>(attempt)));
        errno = 0;
        file.fd = open_exclusive(file.temporary);
        if (file.fd >= 0)
            break;
        file.temporary[0] = '\0';
        if (errno != EEXIST)
            return open_failure(target);
    }
    if (file.fd < 0)
        return EEXIST;
    if (int error = take_over(file.fd, old)) {
        replacement_abandon(file);
        return error;
    }
    return 0;
}

int replacement_set_time(const file_replacement &file, std::int64_t second)
{
    errno = 0;
    return set_file_time(file.fd, second);
}

int replacement_finish(file_replacement &file)
{
    int error = 0;
    errno = 0;
    if (sync_file(file.fd) != 0)
        error = error_or(EIO);
    errno = 0;
    if (close_fd(file.fd) != 0 && error == 0)
        error = error_or(EIO);
    file.fd = -1;
    if (error != 0) {
        // The first failure is the one to report; a failed removal would
        // leave only a recognisable temporary file.
        (void)std::remove(file.temporary);
        file.temporary[0] = '\0';
    }
    return error;
}

int replacement_move(file_replacement &file, const volatile std::sig_atomic_t *stop)
{
    int error = 0;
    if (stop != nullptr && *stop != 0)
        error = EINTR;
    errno = 0;
    if (error == 0 && move_file(file.temporary, file.target) != 0)
        error = error_or(EIO);
    if (error != 0) {
        (void)std::remove(file.temporary);
        file.temporary[0] = '\0';
        return error;
    }
    file.temporary[0] = '\0';
    sync_folder(file.target);
    return 0;
}

int replacement_commit(file_replacement &file, const volatile std::sig_atomic_t *stop)
{
    if (int error = replacement_finish(file))
        return error;
    return replacement_move(file, stop);
}

void replacement_abandon(file_replacement &file)
{
    // Giving up already: a failure here changes nothing the caller can do.
    if (file.fd >= 0) {
        (void)close_fd(file.fd);
        file.fd = -1;
    }
    if (file.temporary[0] != '\0') {
        (void)std::remove(file.temporary);
        file.temporary[0] = '\0';
    }
}
