// The file a command reads. A regular file is read where it is; standard
// input ("-") and anything else that cannot be read twice (a pipe, a
// device) is first copied into an unnamed temporary file, so that every
// command can read its input more than once and knows its size, in
// bounded memory either way.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>

struct input_file {
    int fd;
    std::int64_t size;
    std::FILE *copy;  // the temporary copy, or null
};

// Opens `path` ("-" for standard input). Returns 0 or errno; a copy cut
// short by `stop` fails with EINTR.
int input_open(input_file &in, const char *path, const volatile std::sig_atomic_t *stop);

// Back to the first byte, for another reading. Returns 0 or errno.
int input_rewind(const input_file &in);

void input_close(input_file &in);
