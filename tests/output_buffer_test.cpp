// Numbers written without printf: every length of number, both signs,
// the ends of 64 bits, against the standard library's own text; and a
// large file written behind the program: every byte in order, a failure
// and a stop each ending the writing where they came.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "io/output_buffer.h"
#include "io/write_behind.h"

#ifndef _WIN32  // no writer behind on Windows: its buffers write plainly
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32

// A temporary regular file, open for writing; removed with the test.
struct temporary_file {
    std::string path;
    int fd;
    temporary_file()
    {
        char name[] = "/tmp/maze-output-XXXXXX";
        fd = mkstemp(name);
        path = name;
    }
    ~temporary_file()
    {
        close(fd);
        unlink(path.c_str());
    }
    std::string bytes() const
    {
        std::string all;
        int in = open(path.c_str(), O_RDONLY);
        char piece[65536];
        for (ssize_t n; (n = read(in, piece, sizeof piece)) > 0;)
            all.append(piece, static_cast<std::size_t>(n));
        close(in);
        return all;
    }
};

// Line `i` of a text that tells where each of its bytes belongs.
std::string line_of(std::size_t i)
{
    return "line " + std::to_string(i) + " of many\r\n";
}

// Writes lines through `out` until `total` bytes, in pieces of every
// length the program uses: reserved room, and text longer than a chunk.
// Calls `after` with the bytes written so far once more than `at` are.
template <typename After>
std::string write_lines(output_buffer &out, std::size_t total, std::size_t at, After after)
{
    std::string expected;
    bool called = false;
    for (std::size_t i = 0; expected.size() < total; ++i) {
        std::string line = line_of(i);
        if (i % 1000 == 999)
            line.append(WRITE_BEHIND_CHUNK + 17, 'x');  // more than a chunk at once
        if (i % 2 == 0) {
            char *p = output_reserve(out, line.size() < 64 ? 64 : 0);
            if (line.size() < 64) {
                std::memcpy(p, line.data(), line.size());
                output_commit(out, p + line.size());
            } else {
                output_text(out, line.data(), line.size());
            }
        } else {
            output_text(out, line.data(), line.size());
        }
        expected += line;
        if (!called && expected.size() > at) {
            called = true;
            after(expected.size());
        }
    }
    return expected;
}

TEST(OutputBuffer, ALargeFileWrittenBehindHasEveryByteInOrder)
{
    temporary_file file;
    auto out = std::make_unique<output_buffer>();
    output_start(*out, file.fd);
    output_write_behind(*out);
    bool behind = false;
    std::string expected = write_lines(*out, 3 * WRITE_BEHIND_AFTER, 2 * WRITE_BEHIND_AFTER,
                                       [&](std::size_t) { behind = out->behind != nullptr; });
    EXPECT_TRUE(behind) << "a writer behind took over";
    EXPECT_TRUE(output_flush(*out));
    EXPECT_EQ(out->sent, expected.size());
    output_end_behind(*out);
    EXPECT_EQ(lseek(file.fd, 0, SEEK_CUR), static_cast<off_t>(expected.size()))
        << "the offset stands where plain writing leaves it";
    EXPECT_TRUE(file.bytes() == expected);
    // And a device is written plainly, however large.
    int null = open("/dev/null", O_WRONLY);
    output_start(*out, null);
    output_write_behind(*out);
    for (int i = 0; i < 200; ++i)
        output_text(*out, expected.data(), 64 * 1024);
    EXPECT_EQ(out->behind, nullptr);
    EXPECT_TRUE(output_flush(*out));
    close(null);
}

// In a child of its own, which may take a file-size limit: the status
// says whether every expectation held.
template <typename Body>
void in_child(Body body)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(body() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(OutputBuffer, AWriteBehindThatFailsOrIsStoppedEndsThere)
{
    // A file-size limit met behind the program: the failure is told, the
    // file holds the bytes up to the limit and nothing after them.
    in_child([] {
        temporary_file file;
        (void)std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = 2 * WRITE_BEHIND_AFTER + 12345;
        struct rlimit most = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &most) != 0)
            return false;
        auto out = std::make_unique<output_buffer>();
        output_start(*out, file.fd);
        output_write_behind(*out);
        std::string expected = write_lines(*out, 3 * WRITE_BEHIND_AFTER, 0, [](std::size_t) {});
        bool flushed = output_flush(*out);
        output_end_behind(*out);
        struct stat st;
        return !flushed && out->error == EFBIG && fstat(file.fd, &st) == 0 &&
               st.st_size == static_cast<off_t>(limit) && out->sent == limit &&
               file.bytes() == expected.substr(0, limit);
    });
    // A stop: the chunks after it are dropped, and the writing fails as a
    // write cut short by the stop does.
    temporary_file file;
    stop_flag stop = 0;
    auto out = std::make_unique<output_buffer>();
    output_start(*out, file.fd, &stop);
    output_write_behind(*out);
    std::size_t stopped_at = 0;
    std::string expected = write_lines(*out, 3 * WRITE_BEHIND_AFTER, 2 * WRITE_BEHIND_AFTER,
                                       [&](std::size_t at) {
                                           stop = SIGINT;
                                           stopped_at = at;
                                       });
    EXPECT_FALSE(output_flush(*out));
    EXPECT_EQ(out->error, EINTR);
    output_end_behind(*out);
    std::string written = file.bytes();
    // What the thread held when the stop came may be written, no more.
    EXPECT_LE(written.size(), stopped_at + WRITE_BEHIND_CHUNK * (WRITE_BEHIND_CHUNKS + 1));
    EXPECT_GE(written.size(), 2 * WRITE_BEHIND_AFTER - WRITE_BEHIND_CHUNK * (WRITE_BEHIND_CHUNKS + 1));
    EXPECT_TRUE(written == expected.substr(0, written.size()));
}

#endif

TEST(OutputBuffer, DecimalsAreWhatTheLibraryWrites)
{
    std::vector<long long> values = {0, LLONG_MIN, LLONG_MAX, LLONG_MIN + 1};
    for (long long power = 1; power <= LLONG_MAX / 10; power *= 10)
        for (long long v : {power - 1, power, power + 1, 5 * power})
            for (long long sign : {1, -1})
                values.push_back(sign * v);
    for (long long v : values) {
        char text[32];
        char *end = put_signed(text, v);
        EXPECT_EQ(std::string(text, end), std::to_string(v));
    }
    char text[32];
    char *end = put_decimal(text, ULLONG_MAX);
    EXPECT_EQ(std::string(text, end), std::to_string(ULLONG_MAX));
}

}  // namespace
