#include "io/progress.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "io/output_buffer.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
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

}  // namespace

void progress_start(progress &p, const char *program, bool wanted)
{
    p.on = wanted && isatty(STDERR_FD) == 1;
    p.shown = false;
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
    char line[512], of[64] = "", per[64] = "", left[64] = "", n[32];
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
    // From the line's start, and clearing what a longer line left.
    int length = std::snprintf(line, sizeof line, "\r%s: %s: %s%s%s%s\033[K", p.program, p.what, n,
                               of, per, left);
    if (length > 0)
        put(line, static_cast<std::size_t>(length) < sizeof line ? static_cast<std::size_t>(length)
                                                                 : sizeof line - 1);
    p.shown = true;
}

void progress_clear(progress &p)
{
    if (!p.shown)
        return;
    put("\r\033[K", 4);
    p.shown = false;
}
