// Replacing a file whole or not at all: the new contents go to a fresh
// temporary file beside the target, which is moved over the target only
// after every byte was written, flushed and closed. Until then, and after
// any failure, the old file stays exactly as it was.
#pragma once

#include <cstdio>
#include <string>
#include <system_error>

struct file_replacement {
    std::string target;     // the file to replace
    std::string temporary;  // this run's own file beside it
    std::FILE *stream;      // open on `temporary` between open and commit
};

// Creates a new file for writing in binary mode, failing with EEXIST when
// anything, a dangling link included, is already at `path`.
std::FILE *open_exclusive(const char *path);

// Creates the temporary file exclusively, so that it is never a file or
// link that was already there. Fails, creating nothing, when the target's
// folder is missing or unwritable or the target is a folder.
std::error_code replacement_open(file_replacement &file, const std::string &target);

// Flushes and closes the temporary file and moves it over the target.
// On failure the temporary file is removed and the target is untouched.
std::error_code replacement_commit(file_replacement &file);

// Closes and removes the temporary file, leaving the target untouched.
void replacement_abandon(file_replacement &file);
