#include "io/file_replacement.h"

#include "io/descriptors.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include <sys/xattr.h>
#include <time.h>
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

// `name` into `to`, REPLACEMENT_PATH_ROOM bytes: 0, or ENAMETOOLONG.
int copy_name(char *to, const char *name)
{
    std::size_t length = std::strlen(name);
    if (length + 1 > REPLACEMENT_PATH_ROOM)
        return ENAMETOOLONG;
    std::memcpy(to, name, length + 1);
    return 0;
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
    bool exists;  // anything stands at the target
};

int check_target(const char *target, old_file &old)
{
    old.present = old.exists = false;
    struct stat st;
    if (stat(target, &st) != 0)
        return errno == ENOENT ? 0 : error_or(EIO);
    old.exists = true;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    // A read-only file may not be written, so it is not replaced either.
    if ((st.st_mode & _S_IWRITE) == 0)
        return EACCES;
    old.present = true;
    return 0;
}

int take_over(int, const char *, const old_file &)
{
    return 0;
}

int follow_links(char *followed, const char *target)
{
    return copy_name(followed, target);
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
    bool exists;   // anything stands at the target
    struct stat st;
};

// `path`, a link's name, made the name of what it leads to, `to`, as a
// path from where `path` is read: an absolute one as it is, a relative
// one from the link's own folder. Its ".." are left for the system to follow, which
// reads them from the folder the link really is in, as it would.
int join_link(char *path, const char *to)
{
    std::size_t folder = to[0] == '/' ? 0 : name_start(path);
    if (folder + std::strlen(to) + 1 > REPLACEMENT_PATH_ROOM)
        return ENAMETOOLONG;
    std::memcpy(path + folder, to, std::strlen(to) + 1);
    return 0;
}

// Replaces `at` with the name the link there leads to: 0 or errno.
int step_link(char *at)
{
    char to[REPLACEMENT_PATH_ROOM];
    ssize_t n = readlink(at, to, sizeof to - 1);
    if (n < 0)
        return error_or(EIO);
    to[n] = '\0';
    return join_link(at, to);
}

// The kernel's protected_symlinks: in a sticky folder that others may
// write, only a link of the user's or of the folder's owner is followed.
bool may_follow(const char *path, const struct stat &link)
{
    char folder[REPLACEMENT_PATH_ROOM];
    folder_of(folder, path);
    struct stat st;
    if (stat(folder, &st) != 0)
        return true;
    bool open_sticky = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
    return !open_sticky || link.st_uid == geteuid() || link.st_uid == st.st_uid;
}

// Follows the links at `target` into `followed`: the name of what they
// lead to, or of the last link when that is a device, a FIFO or a socket.
int follow_links(char *followed, const char *target)
{
    if (int error = copy_name(followed, target))
        return error;
    for (int links = 0;; ++links) {
        struct stat st;
        if (lstat(followed, &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        if (links == 40)
            return ELOOP;
        struct stat end;
        if (stat(followed, &end) == 0 && !S_ISREG(end.st_mode) && !S_ISDIR(end.st_mode))
            return 0;  // a link to what cannot be replaced: the link is
        if (!may_follow(followed, st))
            return EACCES;
        if (int error = step_link(followed))
            return error;
    }
}

// What is at the target now, its links followed. A folder is refused; a
// file is replaced only if it could be written (root may write it, as
// root may replace it).
int check_target(const char *target, old_file &old)
{
    old.present = old.exists = false;
    if (lstat(target, &old.st) != 0)
        return errno == ENOENT ? 0 : error_or(EIO);
    old.exists = true;
    if (S_ISDIR(old.st.st_mode))
        return EISDIR;
    if (S_ISLNK(old.st.st_mode))
        return 0;
    if (faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) != 0)
        return error_or(EACCES);
    old.present = S_ISREG(old.st.st_mode);
    return 0;
}

// Whether the extended attribute `name` is one the new file takes over:
// the ACL (kept as system.posix_acl_access) and the user's own ones.
bool carried(const char *name)
{
    return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, "system.posix_acl_access") == 0;
}

// Copies the old file's ACL and user. attributes onto the new file. A
// file system that keeps none has nothing to copy; any other failure is
// the replacement's, since the new file would give wider access or lose
// what the old one held.
int take_attributes(int fd, const char *target)
{
    // Most files have no attributes: then nothing is allocated.
    errno = 0;
    ssize_t listed = llistxattr(target, nullptr, 0);
    if (listed < 0)
        return errno == ENOTSUP || errno == ENOSYS ? 0 : error_or(EIO);
    if (listed == 0)
        return 0;
    // Each list and value may be as large as the system allows (64 KiB):
    // kept off the stack, which may be small, in one block for both.
    constexpr std::size_t ROOM = 65536;
    char *names = static_cast<char *>(std::malloc(2 * ROOM));
    if (names == nullptr)
        return ENOMEM;
    char *value = names + ROOM;
    errno = 0;
    ssize_t length = llistxattr(target, names, ROOM);
    int error = 0;
    if (length < 0)
        error = errno == ENOTSUP || errno == ENOSYS ? 0 : error_or(EIO);
    for (ssize_t i = 0; error == 0 && i < length; i += static_cast<ssize_t>(std::strlen(names + i)) + 1) {
        const char *name = names + i;
        if (!carried(name))
            continue;
        errno = 0;
        ssize_t size = lgetxattr(target, name, value, ROOM);
        if (size < 0 || fsetxattr(fd, name, value, static_cast<std::size_t>(size), 0) != 0)
            error = error_or(EIO);
    }
    std::free(names);
    return error;
}

// The new file takes the old one's owner and group where the system lets
// it (root; a group the user is in), then its permission bits and ACL,
// so that a private world file stays private.
int take_over(int fd, const char *target, const old_file &old)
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
    return take_attributes(fd, target);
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

// The name of the lock that runs placing files in `path`'s folder take in
// turn, into `name`: a file of its own in that folder. 0, or ENAMETOOLONG.
int lock_name(char *name, const char *path)
{
    static const char LOCK[] = "/.maze-world.lock";
    folder_of(name, path);
    std::size_t length = std::strlen(name);
    if (length + sizeof LOCK > REPLACEMENT_PATH_ROOM)
        return ENAMETOOLONG;
    std::memcpy(name + length, LOCK, sizeof LOCK);
    return 0;
}

// The longest a run waits for others placing their files in one folder,
// which takes them a moment; past it, its own are placed unlocked.
constexpr auto LONGEST_LOCK_WAIT = std::chrono::seconds(10);

// The lock that runs placing files in one folder take in turn: a lock
// on the file .maze-world.lock in that folder, readable and writable by
// its owner alone and opened without following a link, so that no other
// user can take it (a lock on the folder itself would wait on anyone who
// may read it). A lock file of another user's, or one that is not a
// plain file, is not waited on: the files are placed unlocked, as where
// no lock can be had. The holder removes the name before it lets go; a
// run that got the lock on a name no longer there takes it again.
int lock_folder(const char *path, const stop_flag *stop, int &error)
{
    char name[REPLACEMENT_PATH_ROOM];
    if (lock_name(name, path) != 0)
        return -2;
    auto since = std::chrono::steady_clock::now();
    for (;;) {
        int fd = open(name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return -2;
        struct stat held, now;
        if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != geteuid()) {
            (void)close(fd);
            return -2;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (lstat(name, &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino)
                return fd;
            (void)close(fd);  // taken on a name its holder had removed: again
            continue;
        }
        int failure = errno;
        (void)close(fd);
        if (failure != EWOULDBLOCK && failure != EINTR)
            return -2;
        if (stop != nullptr && *stop != 0) {
            error = EINTR;
            return -1;
        }
        if (std::chrono::steady_clock::now() - since > LONGEST_LOCK_WAIT)
            return -2;
        // Another run is placing its files there, for a moment.
        timespec pause{0, 2000000};
        (void)nanosleep(&pause, nullptr);
    }
}

#endif

}  // namespace

#ifdef _WIN32
// Runs on Windows are not kept from placing files at the same moment.
int replacement_lock(const char *, const stop_flag *, int &error)
{
    error = 0;
    return -2;
}

void replacement_unlock(int, const char *) {}
#else
int replacement_lock(const char *target, const stop_flag *stop, int &error)
{
    error = 0;
    return lock_folder(target, stop, error);
}

void replacement_unlock(int lock, const char *target)
{
    if (lock < 0)
        return;
    // The name goes first, while the lock is still held: nobody is left
    // holding a lock on a name that a later run would not find.
    char name[REPLACEMENT_PATH_ROOM];
    if (lock_name(name, target) == 0)
        (void)unlink(name);
    (void)close(lock);
}
#endif

#ifdef _WIN32
int named_descriptor(const char *)
{
    return -1;
}
#else
namespace {

// N when `path` is `prefix` and then the digits of N, else -1.
int descriptor_after(const char *path, const char *prefix)
{
    std::size_t length = std::strlen(prefix);
    if (std::strncmp(path, prefix, length) != 0 || path[length] == '\0')
        return -1;
    long n = 0;
    for (const char *p = path + length; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9' || n > 1000000)
            return -1;
        n = n * 10 + (*p - '0');
    }
    return static_cast<int>(n);
}

// The descriptor that a name of the system's stands for, or -1.
int descriptor_of_name(const char *path)
{
    const char *standard[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(path, standard[i]) == 0)
            return i;
    char own[64];
    (void)std::snprintf(own, sizeof own, "/proc/%ld/fd/", static_cast<long>(getpid()));
    const char *prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/", own};
    for (const char *prefix : prefixes)
        if (int n = descriptor_after(path, prefix); n >= 0)
            return n;
    return -1;
}

}  // namespace

int named_descriptor(const char *path)
{
    char at[REPLACEMENT_PATH_ROOM];
    if (copy_name(at, path) != 0)
        return -1;
    for (int links = 0; links < 40; ++links) {
        if (int n = descriptor_of_name(at); n >= 0)
            return n;
        struct stat st;
        if (lstat(at, &st) != 0 || !S_ISLNK(st.st_mode) || step_link(at) != 0)
            return -1;
    }
    return -1;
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

int replacement_followed(char *followed, const char *given)
{
    return follow_links(followed, given);
}

int replacement_open(file_replacement &file, const char *given)
{
    file.followed[0] = '\0';
    file.target = file.followed;
    file.temporary[0] = '\0';
    file.aside[0] = '\0';
    file.fd = -1;
    file.had_old = false;
    if (int error = follow_links(file.followed, given))
        return error;
    const char *target = file.target;
    if (std::strlen(target) + TEMPORARY_SUFFIX + 1 >= sizeof file.temporary)
        return ENAMETOOLONG;

    old_file old;
    if (int error = check_target(target, old))
        return error;
    file.had_old = old.exists;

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
    if (int error = take_over(file.fd, target, old)) {
        replacement_abandon(file);
        return error;
    }
    return 0;
}

int replacement_set_time(const file_replacement &file, std::int64_t second, std::int64_t &kept)
{
    errno = 0;
    kept = second;
    if (int error = set_file_time(file.fd, second))
        return error;
    // A file system clamps a second it cannot hold (ext4 keeps none past
    // 2446) without a word: the date is read back to tell.
#ifdef _WIN32
    struct __stat64 st;
    if (_fstat64(file.fd, &st) != 0)
        return error_or(EIO);
#else
    struct stat st;
    if (fstat(file.fd, &st) != 0)
        return error_or(EIO);
#endif
    kept = static_cast<std::int64_t>(st.st_mtime);
    return kept == second ? 0 : EOVERFLOW;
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

int replacement_move(file_replacement &file, const stop_flag *stop)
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

int replacement_commit(file_replacement &file, const stop_flag *stop)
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
