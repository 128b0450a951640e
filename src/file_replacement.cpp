#include "file_replacement.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>

#ifdef _WIN32
// The C library that MinGW programs use on Windows (msvcrt) ignores
// fopen's "x" and would truncate a file that is already there, so the
// exclusive open is made with its own _open and _O_EXCL.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

std::FILE *open_exclusive(const char *path)
{
    int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    std::FILE *stream = _fdopen(fd, "wb");
    if (stream == nullptr) {
        int error = errno;
        _close(fd);
        errno = error;
    }
    return stream;
}
#else
std::FILE *open_exclusive(const char *path)
{
    return std::fopen(path, "wbx");
}
#endif

namespace {

std::error_code last_error(int fallback)
{
    return {errno != 0 ? errno : fallback, std::generic_category()};
}

// A well-mixed 64-bit value from a running counter (splitmix64).
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// The temporary file's name: the target's name, a random part and ".tmp",
// so that a file left by a killed run is easy to recognise.
std::string temporary_name(const std::string &target, std::uint64_t salt)
{
    static const char hex[] = "0123456789abcdef";
    std::string name = target + '.';
    for (int i = 0; i < 12; ++i)
        name += hex[(salt >> (4 * i)) & 0xF];
    return name + ".tmp";
}

// Why the temporary file beside `target` could not be created, from errno.
// Windows calls a file in the folder's place a missing path; say what
// POSIX says, which is what the user has to fix.
std::error_code open_failure(const std::string &target)
{
    std::error_code ec = last_error(EIO);
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    std::error_code ignored;
    if (ec == std::errc::no_such_file_or_directory && !folder.empty() &&
        std::filesystem::exists(folder, ignored) && !std::filesystem::is_directory(folder, ignored))
        ec = std::make_error_code(std::errc::not_a_directory);
    return ec;
}

}  // namespace

std::error_code replacement_open(file_replacement &file, const std::string &target)
{
    file.target = target;
    file.temporary.clear();
    file.stream = nullptr;

    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored))
        return std::make_error_code(std::errc::is_a_directory);

    // Runs started at once draw different names from the clock's fine
    // ticks and the stack's address; a name that is taken all the same is
    // skipped, since the file is created exclusively.
    int local = 0;
    std::uint64_t salt =
        static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&local));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporary_name(target, mix(salt + static_cast<std::uint64_t>(attempt)));
        errno = 0;
        file.stream = open_exclusive(name.c_str());
        if (file.stream != nullptr) {
            file.temporary = name;
            return {};
        }
        if (errno != EEXIST)
            return open_failure(target);
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code replacement_commit(file_replacement &file)
{
    std::error_code ec;
    errno = 0;
    if (std::ferror(file.stream) != 0 || std::fflush(file.stream) != 0)
        ec = last_error(EIO);
    errno = 0;
    if (std::fclose(file.stream) != 0 && !ec)
        ec = last_error(EIO);
    file.stream = nullptr;
    if (!ec)
        std::filesystem::rename(file.temporary, file.target, ec);
    if (ec) {
        // The first failure is the one to report; a failed removal would
        // leave only a recognisable temporary file.
        (void)std::remove(file.temporary.c_str());
        return ec;
    }
    file.temporary.clear();
    return {};
}

void replacement_abandon(file_replacement &file)
{
    // Giving up already: a failure here changes nothing the caller can do.
    if (file.stream != nullptr) {
        (void)std::fclose(file.stream);
        file.stream = nullptr;
    }
    if (!file.temporary.empty()) {
        (void)std::remove(file.temporary.c_str());
        file.temporary.clear();
    }
}
