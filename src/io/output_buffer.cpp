#include "io/output_buffer.h"

#include "io/descriptors.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <fcntl.h>
#endif


const char DIGIT_PAIRS[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

const std::uint64_t POWERS_OF_TEN[20] = {1u,
                                         10u,
                                         100u,
                                         1000u,
                                         10000u,
                                         100000u,
                                         1000000u,
                                         10000000u,
                                         100000000u,
                                         1000000000u,
                                         10000000000u,
                                         100000000000u,
                                         1000000000000u,
                                         10000000000000u,
                                         100000000000000u,
                                         1000000000000000u,
                                         10000000000000000u,
                                         100000000000000000u,
                                         1000000000000000000u,
                                         10000000000000000000u};

namespace {

// A large output's bytes start on their way to the disk every 8 MiB, so
// that the sync at its end has little left to wait for. (A pipe or a
// device that takes no such hint ignores it.)
constexpr unsigned WRITEBACK_SHIFT = 23;

// The most one write hands the system: a writer behind's whole chunk.
constexpr std::size_t WRITE_PIECE = std::size_t{256} * 1024;

}  // namespace

void start_writeback(int fd, std::size_t before, std::size_t after)
{
#if defined(__linux__)
    if ((before >> WRITEBACK_SHIFT) == (after >> WRITEBACK_SHIFT))
        return;
    std::size_t at = ((after >> WRITEBACK_SHIFT) - 1) << WRITEBACK_SHIFT;
    (void)sync_file_range(fd, static_cast<off64_t>(at), std::size_t{1} << WRITEBACK_SHIFT,
                          SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)before;
    (void)after;
#endif
}

int write_all(int fd, const char *bytes, std::size_t length,
              const stop_flag *stop, std::size_t &done)
{
    while (length > 0) {
        std::size_t piece = length < WRITE_PIECE ? length : WRITE_PIECE;
        errno = 0;
        long written = write_some(fd, bytes, piece);
        if (written > 0) {
            bytes += written;
            done += static_cast<std::size_t>(written);
            length -= static_cast<std::size_t>(written);
            // A signal that comes once some bytes are taken cuts the write
            // short rather than failing it: the stop is seen here, or the
            // next write would wait on a full pipe for ever.
            if (length > 0 && stop != nullptr && *stop != 0)
                return EINTR;
            continue;
        }
        if (written < 0 && errno == EINTR && (stop == nullptr || *stop == 0))
            continue;
        if (written < 0 && errno == EINTR)
            return EINTR;
        // No byte taken and no reason given: call it an I/O error rather
        // than try for ever.
        return written < 0 && errno != 0 ? errno : EIO;
    }
    return 0;
}

namespace {

// Where the bytes of a buffer that got no room of its own go: never
// written anywhere, since that buffer has failed.
char dropped_bytes[OUTPUT_BUFFER_SIZE];

}  // namespace

void output_room_free::operator()(char *room) const
{
    std::free(room);
}

char *output_own_room(output_buffer &out)
{
    if (out.lent != nullptr)
        return out.lent;
    return out.own ? out.own.get() : dropped_bytes;
}

void output_start(output_buffer &out, int fd, const stop_flag *stop)
{
    out.fd = fd;
    out.used = 0;
    out.sent = 0;
    out.error = 0;
    out.stop = stop;
    out.shown = nullptr;
    if (out.lent == nullptr && !out.own)
        out.own.reset(static_cast<char *>(std::malloc(OUTPUT_BUFFER_SIZE)));
    out.bytes = output_own_room(out);
    if (out.lent == nullptr && !out.own)
        out.error = ENOMEM;
    out.room = OUTPUT_BUFFER_SIZE;
    out.behind_ops = nullptr;
    out.behind = nullptr;
    out.sink = nullptr;
    out.sink_context = nullptr;
}

namespace {

int take_nothing(void *, const void *, std::size_t)
{
    return 0;
}

}  // namespace

void output_to_sink(output_buffer &out, int (*sink)(void *context, const void *bytes, std::size_t length),
                    void *context)
{
    out.sink = sink != nullptr ? sink : take_nothing;
    out.sink_context = context;
}

void output_write_plainly(output_buffer &out)
{
    if (out.used != 0 && out.error == 0) {
        if (out.sink != nullptr) {
            if (out.sink(out.sink_context, out.bytes, out.used) != 0)
                out.error = ECANCELED;
            else
                out.sent += out.used;
        } else if (out.fd < 0) {
            out.error = EBADF;
        } else {
            std::size_t before = out.sent;
            out.error = write_all(out.fd, out.bytes, out.used, out.stop, out.sent);
            start_writeback(out.fd, before, out.sent);
            if (out.shown != nullptr)
                progress_tick(*out.shown, static_cast<std::int64_t>(out.sent));
        }
    }
    out.used = 0;
}

bool output_pass(output_buffer &out)
{
    if (out.behind_ops != nullptr)
        out.behind_ops->pass(out);
    else
        output_write_plainly(out);
    return out.error == 0;
}

bool output_flush(output_buffer &out)
{
    output_pass(out);
    if (out.behind_ops != nullptr)
        out.behind_ops->wait(out);
    return out.error == 0;
}

void output_end_behind(output_buffer &out)
{
    if (out.behind_ops != nullptr)
        out.behind_ops->end(out);
}

void output_text(output_buffer &out, const char *text, std::size_t length)
{
    while (length > 0) {
        std::size_t room = out.room - out.used;
        if (room == 0) {
            output_pass(out);
            room = out.room - out.used;
        }
        std::size_t piece = length < room ? length : room;
        std::memcpy(out.bytes + out.used, text, piece);
        out.used += piece;
        text += piece;
        length -= piece;
    }
}

void output_format(output_buffer &out, const char *format, ...)
{
    char *p = output_reserve(out, 1024);
    std::va_list arguments;
    va_start(arguments, format);
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): va_start is called just above
    int length = std::vsnprintf(p, 1024, format, arguments);
    va_end(arguments);
    if (length > 0)
        output_commit(out, p + (length < 1024 ? length : 1023));
}
