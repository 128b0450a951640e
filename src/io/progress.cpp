#include "io/progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "io/output_buffer.h"

#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX  // std::min, not the macro
#endif
#include <windows.h>
#define isatty _isatty
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

constexpr int STDERR_FD = 2;
constexpr std::int64_t FIRST_AFTER_NS = 1000000000;  // about a second into the phase
constexpr std::int64_t EVERY_NS = 250000000;         // then four times a second

std::int64_t now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void put(const char *text, std::size_t length)
{
    std::size_t done = 0;
    (void)write_all(STDERR_FD, text, length, nullptr, done);
}

// An amount as people read it: 843 MB, 12.5 GB; rows as they are.
void amount(char *out, std::size_t room, double n, const char *unit)
{
    if (std::strcmp(unit, "bytes") != 0) {
        (void)std::snprintf(out, room, "%.0f %s", n, unit);
        return;
    }
    const char *units[] = {"bytes", "KB", "MB", "GB", "TB"};
    int u = 0;
    while (n >= 1000 && u < 4) {
        n /= 1000;
        ++u;
    }
    (void)std::snprintf(out, room, u == 0 ? "%.0f %s" : "%.1f %s", n, units[u]);
}

// The terminal's width in characters: what it says, else $COLUMNS, else 80.
int terminal_width()
{
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) != 0)
        return info.srWindow.Right - info.srWindow.Left + 1;
#else
    struct winsize size;
    if (ioctl(STDERR_FD, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#endif
    const char *columns = std::getenv("COLUMNS");
    long n = columns != nullptr ? std::strtol(columns, nullptr, 10) : 0;
    return n > 0 && n < 10000 ? static_cast<int>(n) : 80;
}

// How many bytes of `text` make at most `room` characters (a byte that
// starts a character in UTF-8 counts, its continuation bytes do not).
std::size_t cut(const char *text, std::size_t length, int room, int &characters)
{
    characters = 0;
    std::size_t i = 0;
    for (; i < length; ++i) {
        bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && characters == room)
            break;
        characters += starts ? 1 : 0;
    }
    return i;
}

void pad(int spaces)
{
    static const char blank[] = "                                ";
    for (; spaces > 0; spaces -= 32)
        put(blank, static_cast<std::size_t>(spaces < 32 ? spaces : 32));
}

}  // namespace

void progress_start(progress &p, const char *program, bool wanted)
{
    p.on = wanted && isatty(STDERR_FD) == 1;
    p.shown = false;
    const char *term = std::getenv("TERM");
#ifdef _WIN32
    p.dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
#else
    p.dumb = term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
#endif
    p.drawn = 0;
    p.program = program;
    p.what[0] = '\0';
    p.unit = "bytes";
    p.total = -1;
    p.phase_start_ns = p.next_ns = 0;
    p.done_at_start = 0;
}

void progress_phase(progress &p, const char *what, const char *unit, std::int64_t total)
{
    if (!p.on)
        return;
    (void)std::snprintf(p.what, sizeof p.what, "%s", what);
    p.unit = unit;
    p.total = total;
    p.phase_start_ns = now_ns();
    p.next_ns = p.phase_start_ns + FIRST_AFTER_NS;
    p.done_at_start = -1;
}

void progress_draw(progress &p, std::int64_t done)
{
    std::int64_t now = now_ns();
    if (p.done_at_start < 0)
        p.done_at_start = done;
    if (now < p.next_ns)
        return;
    p.next_ns = now + EVERY_NS;
    double seconds = static_cast<double>(now - p.phase_start_ns) / 1e9;
    double rate = seconds > 0 ? static_cast<double>(done - p.done_at_start) / seconds : 0;
    bool bytes = std::strcmp(p.unit, "bytes") == 0;
    char line[512], of[64] = "", per[64] = "", left[64] = "", n[32];
    // "843.1 MB of 1.2 GB", but "7885 of 8000 rows".
    if (p.total > 0 && !bytes)
        (void)std::snprintf(n, sizeof n, "%lld", static_cast<long long>(done));
    else
        amount(n, sizeof n, static_cast<double>(done), p.unit);
    if (p.total > 0) {
        char t[32];
        amount(t, sizeof t, static_cast<double>(p.total), p.unit);
        (void)std::snprintf(of, sizeof of, " of %s (%.0f %%)", t,
                            100.0 * static_cast<double>(done) / static_cast<double>(p.total));
    }
    if (rate > 0) {
        char r[32];
        amount(r, sizeof r, rate, p.unit);
        (void)std::snprintf(per, sizeof per, ", %s a second", r);
        if (p.total > 0 && done <= p.total)
            (void)std::snprintf(left, sizeof left, ", %.0f s left",
                                static_cast<double>(p.total - done) / rate + 0.5);
    }
    int length = std::snprintf(line, sizeof line, "%s: %s: %s%s%s%s", p.program, p.what, n, of,
                               per, left);
    if (length < 0)
        return;
    // One character short of the width: a line that fills the last column
    // wraps on some terminals, and each redraw would leave a line behind.
    int characters = 0;
    std::size_t bytes_shown =
        cut(line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1),
            terminal_width() - 1, characters);
    // One write for the whole redraw, so the terminal never shows half of
    // it: back to the line's start, the line, and over what a longer line
    // left, the erase sequence or, on a dumb terminal, spaces.
    char shown[2 * sizeof line + 8];
    std::size_t at = 0;
    shown[at++] = '\r';
    std::memcpy(shown + at, line, bytes_shown);
    at += bytes_shown;
    if (p.dumb) {
        for (int k = characters; k < p.drawn; ++k)  // p.drawn is one line's at most
            shown[at++] = ' ';
    } else {
        shown[at++] = '\033';  // erase to the line's end
        shown[at++] = '[';
        shown[at++] = 'K';
    }
    put(shown, at);
    p.drawn = characters;
    p.shown = true;
}

void progress_clear(progress &p)
{
    if (!p.shown)
        return;
    if (p.dumb) {
        put("\r", 1);
        pad(p.drawn);
        put("\r", 1);
    } else {
        put("\r\033[K", 4);
    }
    p.drawn = 0;
    p.shown = false;
}
