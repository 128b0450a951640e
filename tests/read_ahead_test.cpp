// Reading ahead on a thread: every byte once and in order, with the
// reader's kept bytes before each chunk; the descriptor's offset where
// plain reading would leave it; an early end that neither waits nor
// leaks; anything but a regular file left to plain reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "io/read_ahead.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t CHUNK = 4096;

// A temporary file holding `bytes`, open for reading, unlinked at once.
int file_of(const std::string &bytes)
{
    char name[] = "/tmp/maze-read-ahead-XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    unlink(name);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string bytes_of(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return s;
}

TEST(ReadAhead, EveryByteOnceInOrderTheKeptBytesBeforeEachChunk)
{
    // Sizes around the chunks' edges; the reading ahead from the start or
    // past bytes the caller reads itself.
    for (std::size_t size : {std::size_t{1}, CHUNK - 1, CHUNK, CHUNK + 1, 11 * CHUNK / 2, 20 * CHUNK})
        for (std::size_t skip : {std::size_t{0}, std::size_t{100}}) {
            SCOPED_TRACE("size " + std::to_string(size) + ", skip " + std::to_string(skip));
            std::string file = bytes_of(size);
            int fd = file_of(file);
            read_ahead *a = read_ahead_start(fd, CHUNK, static_cast<std::int64_t>(skip));
            if (size <= skip) {
                EXPECT_EQ(a, nullptr) << "nothing past the bytes skipped";
                close(fd);
                continue;
            }
            ASSERT_NE(a, nullptr);
            std::string got;
            const char *tail = nullptr;
            std::size_t kept = 0;
            for (int n = 0;; ++n) {
                char *bytes = nullptr;
                long length = read_ahead_next(a, tail, kept, &bytes);
                ASSERT_GE(length, 0);
                // The kept bytes, moved before the chunk, are the last ones given.
                EXPECT_EQ(std::string(bytes, kept), got.substr(got.size() - kept));
                if (length == 0)
                    break;
                EXPECT_EQ(static_cast<std::size_t>(length), std::min(CHUNK, size - skip - got.size()));
                got.append(bytes + kept, static_cast<std::size_t>(length));
                // Keep a varying part of what this call gave, up to the room.
                std::size_t whole = kept + static_cast<std::size_t>(length);
                kept = std::min<std::size_t>({(n * 389) % (READ_AHEAD_ROOM_BEFORE + 1), whole, got.size()});
                tail = bytes + whole - kept;
            }
            EXPECT_EQ(got, file.substr(skip));
            EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(size));
            char *bytes = nullptr;
            EXPECT_EQ(read_ahead_next(a, nullptr, 0, &bytes), 0) << "the end, asked again";
            read_ahead_end(a);
            close(fd);
        }
}

// Reading ahead of `fd` from byte 1000, past the 500 bytes the caller
// reads itself first, as the reader does.
read_ahead *started_past_skipped(int fd)
{
    lseek(fd, 1000, SEEK_SET);
    read_ahead *a = read_ahead_start(fd, CHUNK, 500);
    char skipped[500];
    EXPECT_EQ(read(fd, skipped, sizeof skipped), 500);
    return a;
}

TEST(ReadAhead, TheOffsetIsLeftWherePlainReadingWouldLeaveIt)
{
    std::string file = bytes_of(10 * CHUNK);
    // Started at 1000 and reading ahead past 500 more: ended after two
    // chunks, and ended before taking any.
    for (int taken : {2, 1, 0}) {
        int fd = file_of(file);
        read_ahead *a = started_past_skipped(fd);
        ASSERT_NE(a, nullptr);
        for (int n = 0; n < taken; ++n) {
            char *bytes = nullptr;
            ASSERT_EQ(read_ahead_next(a, nullptr, 0, &bytes), static_cast<long>(CHUNK));
            EXPECT_EQ(std::string(bytes, CHUNK), file.substr(1500 + n * CHUNK, CHUNK));
        }
        read_ahead_end(a);
        EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(1500 + taken * CHUNK));
        close(fd);
    }
}

// A file that ends inside the first chunk, the reader ending as soon as
// it has that chunk, before it is told the end: the offset is the end.
TEST(ReadAhead, AnEndInTheFirstChunkLeavesTheOffsetAtTheEnd)
{
    std::string file = bytes_of(1000 + 500 + CHUNK / 2);
    int fd = file_of(file);
    read_ahead *a = started_past_skipped(fd);
    ASSERT_NE(a, nullptr);
    char *bytes = nullptr;
    ASSERT_EQ(read_ahead_next(a, nullptr, 0, &bytes), static_cast<long>(CHUNK / 2));
    EXPECT_EQ(std::string(bytes, CHUNK / 2), file.substr(1500));
    read_ahead_end(a);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(file.size()));
    close(fd);
}

TEST(ReadAhead, AnEarlyEndNeitherWaitsNorLeaks)
{
    // Far more chunks than are read ahead: the thread is waiting for room
    // when the reader ends, then the descriptor is closed at once.
    std::string file = bytes_of(256 * CHUNK);
    for (int taken : {0, 1, 5}) {
        int fd = file_of(file);
        read_ahead *a = read_ahead_start(fd, CHUNK, 0);
        ASSERT_NE(a, nullptr);
        for (int n = 0; n < taken; ++n) {
            char *bytes = nullptr;
            ASSERT_EQ(read_ahead_next(a, nullptr, 0, &bytes), static_cast<long>(CHUNK));
        }
        read_ahead_end(a);
        close(fd);
    }
}

TEST(ReadAhead, AnythingButARegularFileIsLeftToPlainReading)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_EQ(read_ahead_start(ends[0], CHUNK, 0), nullptr);
    close(ends[0]);
    close(ends[1]);
    int null = open("/dev/null", O_RDONLY);
    EXPECT_EQ(read_ahead_start(null, CHUNK, 0), nullptr);
    close(null);
    int folder = open("/tmp", O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(read_ahead_start(folder, CHUNK, 0), nullptr);
    close(folder);
}

}  // namespace

#endif
