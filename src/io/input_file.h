// The file a command reads, once, from its first byte to its last: a
// file by name, or standard input ("-"). Nothing is copied anywhere: a
// pipe, a FIFO or a device is read as it comes, and its size is known
// only at its end.
#pragma once

#include <cstdint>

struct input_file {
    int fd;
    std::int64_t size;  // of a regular file; -1 for anything read as it comes
};

// Opens `path` ("-" for standard input). Returns 0 or errno.
int input_open(input_file &in, const char *path);

void input_close(input_file &in);
