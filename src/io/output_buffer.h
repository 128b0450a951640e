// A byte buffer in front of a file descriptor. The program builds its
// output in here and hands it to the system in large writes; the first
// failed write is remembered, with its reason, and later bytes are dropped.
// A large regular file or a pipe may be written behind the program
// instead, on a thread of its own (io/write_behind.h): the buffer is then
// that writer's chunk being filled.
#pragma once

#include "io/stop_flag.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "io/progress.h"

constexpr std::size_t OUTPUT_BUFFER_SIZE = std::size_t{64} * 1024;

struct output_buffer;
struct write_behind;

// What a writer behind does in the buffer's stead, once
// output_write_behind (io/write_behind.h) has given it one: a program that
// never asks for one carries none of it, nor any thread.
struct output_behind_ops {
    void (*pass)(output_buffer &out);  // hands the bytes on, as output_pass
    void (*wait)(output_buffer &out);  // until all handed on is written
    void (*end)(output_buffer &out);   // ends the writer
};

// Gives a buffer's room back.
struct output_room_free {
    void operator()(char *room) const;
};

struct output_buffer {
    int fd;             // -1: there is nowhere to write, every flush fails
    std::size_t used;
    std::size_t sent;   // bytes the system took so far
    int error;          // errno of the first failure, 0 while all is well
    // A write cut short by a signal is taken up again, unless this points
    // at a non-zero value: then the stop wins and the write fails (EINTR).
    const stop_flag *stop;
    progress *shown;    // told of the bytes written, or null
    char *bytes;        // the room being filled: `own`, or the writer behind's chunk
    std::size_t room;   // its size
    // A caller's sink in the descriptor's stead (output_to_sink), or null.
    int (*sink)(void *context, const void *bytes, std::size_t length);
    void *sink_context;
    const output_behind_ops *behind_ops;  // null: written plainly
    write_behind *behind;                 // the writer, once it has taken over
    // The buffer's own room, taken from the heap by output_start (the
    // stack may be small) and kept for the buffer's life.
    std::unique_ptr<char, output_room_free> own;
    // Or room the caller lends, OUTPUT_BUFFER_SIZE bytes that outlive the
    // buffer (a run that must not allocate): set before output_start.
    char *lent = nullptr;
};

// Points the buffer at `fd`. Its room is the one lent, or allocated on
// its first start; when there is none, the buffer fails as a write would
// (error ENOMEM) and every byte given to it is dropped.
void output_start(output_buffer &out, int fd, const stop_flag *stop = nullptr);

// Hands the bytes to `sink` (with `context`) instead of a descriptor,
// once output_start has run: a sink that returns non-zero fails the
// buffer as a write would (ECANCELED). A null sink takes every byte and
// keeps none.
void output_to_sink(output_buffer &out, int (*sink)(void *context, const void *bytes, std::size_t length),
                    void *context);

// The buffer's own room, once output_start has run: what it writes into
// when no writer behind lends it a chunk.
char *output_own_room(output_buffer &out);

// Hands the buffered bytes to the system, in the program's own thread.
void output_write_plainly(output_buffer &out);

// Hands the buffered bytes on: to the system, or to the writer behind,
// which writes them while more are made. Returns false once any write has
// failed (that of a writer behind is known a few chunks late).
bool output_pass(output_buffer &out);

// Hands the buffered bytes to the system, and waits until a writer
// behind has written all it was given. Returns false once any write has
// failed.
bool output_flush(output_buffer &out);

// Ends the writer behind, if there is one, after output_flush, or to
// give the output up; the buffer writes plainly again from here.
void output_end_behind(output_buffer &out);

// Room for at least `size` more bytes (size <= OUTPUT_BUFFER_SIZE).
inline char *output_reserve(output_buffer &out, std::size_t size)
{
    if (out.room - out.used < size)
        output_pass(out);
    return out.bytes + out.used;
}

// Marks the bytes up to `end`, a pointer into the reserved room, as written.
inline void output_commit(output_buffer &out, const char *end)
{
    out.used = static_cast<std::size_t>(end - out.bytes);
}

void output_text(output_buffer &out, const char *text, std::size_t length);

// The two digits of every number from 00 to 99, and 10 to the power of
// 0 to 19, for put_decimal.
extern const char DIGIT_PAIRS[201];
extern const std::uint64_t POWERS_OF_TEN[20];

// The number of decimal digits of `value`: from its bit length, which
// gives the count or one more, settled by one compare.
inline std::size_t decimal_digits(std::uint64_t value)
{
#if defined(__GNUC__)
    // log10(2) is about 1233 / 4096. An odd number has the digits of the
    // even one below it (powers of ten are even), and 0 those of 1.
    value |= 1;
    std::size_t bits = 64 - static_cast<std::size_t>(__builtin_clzll(value));
    std::size_t guess = (bits * 1233) >> 12;
    return guess + (value >= POWERS_OF_TEN[guess] ? 1 : 0);
#else
    std::size_t digits = 1;
    while (digits < 20 && value >= POWERS_OF_TEN[digits])
        ++digits;
    return digits;
#endif
}

// Writes `value` in decimal at `p` (room for 20 digits) and returns the
// end: the digits are counted first and then filled in from the last,
// two at a time.
inline char *put_decimal(char *p, std::uint64_t value)
{
    std::size_t digits = decimal_digits(value);
    char *end = p + digits;
    while (value >= 100) {
        end -= 2;
        std::memcpy(end, DIGIT_PAIRS + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        end -= 2;
        std::memcpy(end, DIGIT_PAIRS + 2 * value, 2);
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return p + digits;
}

// The same, signed.
inline char *put_signed(char *p, long long value)
{
    if (value < 0) {
        *p++ = '-';
        return put_decimal(p, 0 - static_cast<std::uint64_t>(value));
    }
    return put_decimal(p, static_cast<std::uint64_t>(value));
}

// A signed whole number in decimal, without printf.
inline void output_int(output_buffer &out, long long value)
{
    char *p = output_reserve(out, 24);
    output_commit(out, put_signed(p, value));
}

// Starts on their way to the disk the bytes of a file written from
// `before` to `after`, a whole 8 MiB at a time: a hint to the system
// (Linux), which changes nothing of what reaches the disk or when it is
// durable.
void start_writeback(int fd, std::size_t before, std::size_t after);

// Writes all of `length` bytes to `fd`, taking up writes that the system
// cut short, and adds the bytes it took to `done`. Returns 0 or the errno
// of the failure; a signal ends the write (EINTR) only when `stop` points
// at a non-zero value.
int write_all(int fd, const char *bytes, std::size_t length,
              const stop_flag *stop, std::size_t &done);

// Formatted text, as printf makes it, of at most 1024 bytes.
void output_format(output_buffer &out, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
