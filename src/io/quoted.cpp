// A file's name as a message shows it, quoted where it holds a control
// character.
#include "io/quoted.h"

#include <cstdio>

std::string quoted(const char *name)
{
    auto control = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
    const char *p = name;
    while (*p != '\0' && !control(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '\0')
        return name;
    // In single quotes, but for each run of control characters, which go
    // in $'...' with their escapes, and each single quote, as '\''.
    std::string text = "'";
    bool in_escapes = false;
    for (p = name; *p != '\0'; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (control(c) != in_escapes) {
            text += in_escapes ? "''" : "'$'";
            in_escapes = !in_escapes;
        }
        if (!in_escapes) {
            text += c == '\'' ? std::string("'\\''") : std::string(1, static_cast<char>(c));
            continue;
        }
        const char *named = c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : nullptr;
        char octal[8];
        (void)std::snprintf(octal, sizeof octal, "\\%03o", c);
        text += named != nullptr ? named : octal;
    }
    text += "'";
    return text;
}
