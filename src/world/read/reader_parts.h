// The parts of the world reader that its line-by-line reading and its
// fast path share; for the reader's own files only.
#pragma once

#include <cstdint>

#include "world/read/reader.h"

enum line_kind { KIND_EMPTY, KIND_MARKER, KIND_TEXTURE, KIND_ORIENTATION, KIND_VERTEX, KIND_OTHER };

// Reads more of the file after the unread bytes, moving them to the
// buffer's start first; false at the end of the file or on an error.
bool read_more(world_reader &r);

// A number as "%.1f" prints it: an optional '-', digits without a leading
// zero, the point and one digit; in tenths. Returns the text after it, or
// null. This and the vertex lines' parser run for most of a file's bytes.
const char *parse_tenths(const char *p, std::int64_t &tenths);
