// A byte buffer in front of a C stream. The program builds its output in
// here and hands it to the stream in large pieces; the first failed write
// is remembered, with its reason, and later bytes are dropped.
#pragma once

#include <cstddef>
#include <cstdio>

constexpr std::size_t OUTPUT_BUFFER_SIZE = std::size_t{64} * 1024;

struct output_buffer {
    std::FILE *stream;  // nullptr: there is nowhere to write, every flush fails
    std::size_t used;
    std::size_t sent;   // bytes handed to the stream so far
    int error;          // errno of the first failure, 0 while all is well
    char bytes[OUTPUT_BUFFER_SIZE];
};

void output_start(output_buffer &out, std::FILE *stream);

// Hands the buffered bytes to the stream. Returns false once any write
// has failed.
bool output_flush(output_buffer &out);

// Room for at least `size` more bytes (size <= OUTPUT_BUFFER_SIZE).
inline char *output_reserve(output_buffer &out, std::size_t size)
{
    if (OUTPUT_BUFFER_SIZE - out.used < size)
        output_flush(out);
    return out.bytes + out.used;
}

// Marks the bytes up to `end`, a pointer into the reserved room, as written.
inline void output_commit(output_buffer &out, const char *end)
{
    out.used = static_cast<std::size_t>(end - out.bytes);
}

void output_text(output_buffer &out, const char *text, std::size_t length);
