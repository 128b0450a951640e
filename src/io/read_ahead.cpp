// Reading a regular file ahead, four chunks taken in turn: the thread
// fills those the reader does not hold. The two share one lock; each
// side waits only for the other's chunk, and whichever of them finishes
// last frees the whole.
#include "io/read_ahead.h"

#ifdef _WIN32

read_ahead *read_ahead_start(int, std::size_t, std::int64_t)
{
    return nullptr;
}

long read_ahead_next(read_ahead *, const char *, std::size_t, char **)
{
    return -1;
}

void read_ahead_end(read_ahead *) {}

#else

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/quiet_thread.h"

constexpr int READ_AHEAD_CHUNKS = 4;

struct read_ahead {
    pthread_mutex_t lock;
    pthread_cond_t changed;
    int fd;                   // the thread's own descriptor
    int reader_fd;            // the reader's, whose offset follows the chunks taken
    off_t start;              // the offset the reading began at
    off_t taken_bytes;        // given to the reader so far
    std::size_t chunk;
    char *whole;                     // the chunks' room, in one piece
    char *space[READ_AHEAD_CHUNKS];  // each: the room before, the chunk, one byte after
    long length[READ_AHEAD_CHUNKS];  // of what a filled chunk holds
    int error[READ_AHEAD_CHUNKS];    // errno of a failed read, with length -1
    bool filled[READ_AHEAD_CHUNKS];
    int held;                 // the chunk the reader holds, or -1
    bool over;                // the reader has met the end or a failure
    long last;                // and what it was told then
    int last_error;
    bool quit;                // the reader has ended: the thread stops
    int users;                // the thread and the reader, while each lives
};

namespace {

void release(read_ahead *a)
{
    bool last = --a->users == 0;
    pthread_mutex_unlock(&a->lock);
    if (!last)
        return;
    if (a->fd >= 0)
        close(a->fd);
    pthread_cond_destroy(&a->changed);
    pthread_mutex_destroy(&a->lock);
    std::free(a->whole);
    delete a;
}

void *read_chunks(void *arg)
{
    auto *a = static_cast<read_ahead *>(arg);
    off_t at = a->start;
    std::size_t want = a->chunk;
    pthread_mutex_lock(&a->lock);
    for (int i = 0;; i = (i + 1) % READ_AHEAD_CHUNKS) {
        while (!a->quit && (a->filled[i] || a->held == i))
            pthread_cond_wait(&a->changed, &a->lock);
        if (a->quit)
            break;
        pthread_mutex_unlock(&a->lock);
        errno = 0;
        long got = pread_fully(a->fd, a->space[i] + READ_AHEAD_ROOM_BEFORE, want, at);
        int error = errno;
        pthread_mutex_lock(&a->lock);
        a->length[i] = got;
        a->error[i] = got < 0 ? (error != 0 ? error : EIO) : 0;
        a->filled[i] = true;
        pthread_cond_broadcast(&a->changed);
        // The end of the file or a failure ends the reading; bytes read
        // before a failure are given first, and the failure is met again
        // by the next read, as a plain reader would meet it.
        if (got <= 0)
            break;
        at += got;
    }
    release(a);
    return nullptr;
}

}  // namespace

long pread_fully(int fd, char *to, std::size_t want, std::int64_t at)
{
    std::size_t got = 0;
    while (got < want) {
        ssize_t n = pread(fd, to + got, want - got, static_cast<off_t>(at) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return got != 0 ? static_cast<long>(got) : -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

read_ahead *read_ahead_start(int fd, std::size_t chunk, std::int64_t skip)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    off_t start = lseek(fd, 0, SEEK_CUR);
    if (start < 0 || st.st_size - start <= skip)
        return nullptr;
    auto *a = new read_ahead{};
    a->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    a->reader_fd = fd;
    a->start = start + static_cast<off_t>(skip);
    a->chunk = chunk;
    a->held = -1;
    a->users = 2;
    // Each chunk's room rounded up to a whole page, so that no two chunks
    // share one.
    std::size_t each = (READ_AHEAD_ROOM_BEFORE + chunk + 1 + 4095) / 4096 * 4096;
    a->whole = static_cast<char *>(std::malloc(each * READ_AHEAD_CHUNKS));
    bool room = a->whole != nullptr;
    for (int i = 0; room && i < READ_AHEAD_CHUNKS; ++i)
        a->space[i] = a->whole + each * static_cast<std::size_t>(i);
    pthread_mutex_init(&a->lock, nullptr);
    pthread_cond_init(&a->changed, nullptr);
    bool started = a->fd >= 0 && room && start_quiet_thread(read_chunks, a);
    if (!started) {
        pthread_mutex_lock(&a->lock);
        a->users = 1;
        release(a);
        return nullptr;
    }
    return a;
}

long read_ahead_next(read_ahead *a, const char *tail, std::size_t kept, char **bytes)
{
    if (kept > READ_AHEAD_ROOM_BEFORE) {
        errno = EOVERFLOW;
        return -1;
    }
    if (a->over) {  // the thread has stopped: the same answer again
        errno = a->last_error;
        return a->last;
    }
    pthread_mutex_lock(&a->lock);
    int i = a->held < 0 ? 0 : (a->held + 1) % READ_AHEAD_CHUNKS;
    while (!a->filled[i])
        pthread_cond_wait(&a->changed, &a->lock);
    char *to = a->space[i] + READ_AHEAD_ROOM_BEFORE - kept;
    if (kept != 0)
        std::memmove(to, tail, kept);
    if (a->held >= 0)
        a->filled[a->held] = false;
    a->held = i;
    pthread_cond_broadcast(&a->changed);
    long got = a->length[i];
    int error = a->error[i];
    pthread_mutex_unlock(&a->lock);
    *bytes = to;
    if (got > 0) {
        a->taken_bytes += got;
        return got;
    }
    // At the end, the reader's descriptor stands where plain reading
    // would have left it.
    a->over = true;
    a->last = got;
    a->last_error = error;
    lseek(a->reader_fd, a->start + a->taken_bytes, SEEK_SET);
    errno = error;
    return got;
}

void read_ahead_end(read_ahead *a)
{
    if (a->held >= 0 && !a->over)  // the reader has taken a chunk, and not met the end
        lseek(a->reader_fd, a->start + a->taken_bytes, SEEK_SET);
    pthread_mutex_lock(&a->lock);
    a->quit = true;
    pthread_cond_broadcast(&a->changed);
    release(a);
}

#endif
