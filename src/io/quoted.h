// A file's name as messages show it: as it is, or, when it holds a
// control character (which would reach the terminal raw: an escape
// sequence, a line end), quoted as the shell reads it back, as coreutils
// shows it: 'a'$'\033''[31mred.txt'.
#pragma once

#include <string>

std::string quoted(const char *name);
