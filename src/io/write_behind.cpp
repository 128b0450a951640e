// Writing a regular file behind its maker, four chunks taken in turn: the
// maker fills one while the thread writes those handed to it, in order.
// The two share one lock; each side waits only for the other's chunk, and
// whichever of them finishes last frees the whole.
#include "io/write_behind.h"

#ifdef _WIN32

write_behind *write_behind_start(int, std::size_t, const stop_flag *)
{
    return nullptr;
}

char *write_behind_take(write_behind *)
{
    return nullptr;
}

int write_behind_give(write_behind *, const char *, std::size_t)
{
    return 0;
}

std::size_t write_behind_sent(write_behind *)
{
    return 0;
}

int write_behind_wait(write_behind *)
{
    return 0;
}

void write_behind_end(write_behind *) {}

void output_write_behind(output_buffer &) {}

#else

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/quiet_thread.h"

namespace {
enum chunk_state { FREE, HELD, GIVEN };
}

struct write_behind {
    pthread_mutex_t lock;
    pthread_cond_t changed;
    int fd;  // the thread's own descriptor, sharing the file's offset
    const stop_flag *stop;
    char *whole;                           // the chunks' room, in one piece
    char *space[WRITE_BEHIND_CHUNKS];
    std::size_t length[WRITE_BEHIND_CHUNKS];  // of a chunk given
    chunk_state state[WRITE_BEHIND_CHUNKS];
    std::uint64_t taken;    // chunks the maker has taken, in turn
    std::uint64_t given;    // and handed on
    std::uint64_t done;     // chunks the thread has written or dropped
    std::size_t sent;       // bytes the system took
    int error;              // errno of the first failure, 0 while all is well
    bool quit;              // the maker has ended: the thread stops
    int users;              // the thread and the maker, while each lives
};

namespace {

// Waits for the other side; false once a stop has come. A pipe may take
// nothing for as long as its reader likes, so the stop is looked at every
// few milliseconds meanwhile, as a signal would cut a plain write short.
bool wait_for_change(write_behind *w)
{
    if (w->stop == nullptr) {
        pthread_cond_wait(&w->changed, &w->lock);
        return true;
    }
    if (*w->stop != 0)
        return false;
    constexpr long LOOK_NS = 5000000L, SECOND_NS = 1000000000L;
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_nsec += LOOK_NS;
    if (until.tv_nsec >= SECOND_NS) {
        until.tv_nsec -= SECOND_NS;
        ++until.tv_sec;
    }
    pthread_cond_timedwait(&w->changed, &w->lock, &until);
    return *w->stop == 0;
}

void release(write_behind *w)
{
    bool last = --w->users == 0;
    pthread_mutex_unlock(&w->lock);
    if (!last)
        return;
    if (w->fd >= 0)
        close(w->fd);
    pthread_cond_destroy(&w->changed);
    pthread_mutex_destroy(&w->lock);
    std::free(w->whole);
    delete w;
}

void *write_chunks(void *arg)
{
    auto *w = static_cast<write_behind *>(arg);
    pthread_mutex_lock(&w->lock);
    for (;;) {
        int i = static_cast<int>(w->done % WRITE_BEHIND_CHUNKS);
        while (!w->quit && w->state[i] != GIVEN)
            pthread_cond_wait(&w->changed, &w->lock);
        if (w->quit)
            break;
        bool dropped = w->error != 0;
        std::size_t before = w->sent;
        pthread_mutex_unlock(&w->lock);
        int error = 0;
        std::size_t took = 0;
        if (!dropped && w->stop != nullptr && *w->stop != 0)
            error = EINTR;
        else if (!dropped) {
            // The thread takes no signal, so a write is never cut short
            // by one: a stop is seen between chunks.
            error = write_all(w->fd, w->space[i], w->length[i], nullptr, took);
            start_writeback(w->fd, before, before + took);
        }
        pthread_mutex_lock(&w->lock);
        w->sent += took;
        if (error != 0 && w->error == 0)
            w->error = error;
        w->state[i] = FREE;
        ++w->done;
        pthread_cond_broadcast(&w->changed);
    }
    release(w);
    return nullptr;
}

}  // namespace

write_behind *write_behind_start(int fd, std::size_t sent, const stop_flag *stop)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)))
        return nullptr;
    auto *w = new write_behind{};
    w->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    w->stop = stop;
    w->sent = sent;
    w->users = 2;
    w->whole = static_cast<char *>(std::malloc(WRITE_BEHIND_CHUNK * WRITE_BEHIND_CHUNKS));
    for (int i = 0; w->whole != nullptr && i < WRITE_BEHIND_CHUNKS; ++i)
        w->space[i] = w->whole + WRITE_BEHIND_CHUNK * static_cast<std::size_t>(i);
    pthread_mutex_init(&w->lock, nullptr);
    pthread_cond_init(&w->changed, nullptr);
    bool started = w->fd >= 0 && w->whole != nullptr && start_quiet_thread(write_chunks, w);
    if (!started) {
        pthread_mutex_lock(&w->lock);
        w->users = 1;
        release(w);
        return nullptr;
    }
    return w;
}

char *write_behind_take(write_behind *w)
{
    pthread_mutex_lock(&w->lock);
    int i = static_cast<int>(w->taken % WRITE_BEHIND_CHUNKS);
    while (w->state[i] != FREE)
        if (!wait_for_change(w)) {
            pthread_mutex_unlock(&w->lock);
            return nullptr;
        }
    w->state[i] = HELD;
    ++w->taken;
    pthread_mutex_unlock(&w->lock);
    return w->space[i];
}

int write_behind_give(write_behind *w, const char *chunk, std::size_t length)
{
    pthread_mutex_lock(&w->lock);
    int i = static_cast<int>((chunk - w->whole) / static_cast<std::ptrdiff_t>(WRITE_BEHIND_CHUNK));
    w->length[i] = length;
    w->state[i] = GIVEN;
    ++w->given;
    pthread_cond_broadcast(&w->changed);
    int error = w->error;
    pthread_mutex_unlock(&w->lock);
    return error;
}

std::size_t write_behind_sent(write_behind *w)
{
    pthread_mutex_lock(&w->lock);
    std::size_t sent = w->sent;
    pthread_mutex_unlock(&w->lock);
    return sent;
}

int write_behind_wait(write_behind *w)
{
    pthread_mutex_lock(&w->lock);
    while (w->done != w->given)
        if (!wait_for_change(w)) {
            pthread_mutex_unlock(&w->lock);
            return EINTR;
        }
    int error = w->error;
    pthread_mutex_unlock(&w->lock);
    return error;
}

void write_behind_end(write_behind *w)
{
    pthread_mutex_lock(&w->lock);
    w->quit = true;
    pthread_cond_broadcast(&w->changed);
    release(w);
}

namespace {

// Takes the next chunk to fill; the buffer's own room when a stop came
// while the thread held every chunk.
void take_chunk(output_buffer &out)
{
    out.bytes = write_behind_take(out.behind);
    out.room = WRITE_BEHIND_CHUNK;
    if (out.bytes == nullptr) {
        if (out.error == 0)
            out.error = EINTR;
        out.bytes = output_own_room(out);
        out.room = OUTPUT_BUFFER_SIZE;
    }
}

// Plainly until WRITE_BEHIND_AFTER bytes are written; from there on, the
// filled chunk to the thread, and the next to fill.
void pass_behind(output_buffer &out)
{
    if (out.behind == nullptr) {
        output_write_plainly(out);
        if (out.sent >= WRITE_BEHIND_AFTER && out.error == 0) {
            out.behind = write_behind_start(out.fd, out.sent, out.stop);
            if (out.behind == nullptr)
                out.behind_ops = nullptr;  // plainly for good
            else
                take_chunk(out);
        }
        return;
    }
    if (out.used != 0 && out.error == 0) {
        int error = write_behind_give(out.behind, out.bytes, out.used);
        out.sent = write_behind_sent(out.behind);
        if (error != 0 && out.error == 0)
            out.error = error;
        take_chunk(out);
    }
    if (out.shown != nullptr)
        progress_tick(*out.shown, static_cast<std::int64_t>(out.sent));
    out.used = 0;
}

void wait_behind(output_buffer &out)
{
    if (out.behind == nullptr)
        return;
    int error = write_behind_wait(out.behind);
    out.sent = write_behind_sent(out.behind);
    if (error != 0 && out.error == 0)
        out.error = error;
    if (out.shown != nullptr)
        progress_tick(*out.shown, static_cast<std::int64_t>(out.sent));
}

void end_behind(output_buffer &out)
{
    out.behind_ops = nullptr;
    if (out.behind == nullptr)
        return;
    write_behind_end(out.behind);
    out.behind = nullptr;
    out.bytes = output_own_room(out);
    out.room = OUTPUT_BUFFER_SIZE;
    out.used = 0;
}

const output_behind_ops BEHIND_OPS = {pass_behind, wait_behind, end_behind};

}  // namespace

void output_write_behind(output_buffer &out)
{
    out.behind_ops = &BEHIND_OPS;
}

#endif
