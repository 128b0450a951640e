// A run's progress on one line of standard error, when that is a
// terminal and the run has gone on for about a second: how much is done
// of how much, the rate, and the time left where it is known; redrawn a
// few times a second and cleared when the run ends. On anything but a
// terminal it shows nothing and costs a compare where it is told of the
// work done.
#pragma once

#include <cstdint>

struct progress {
    bool on;               // standard error is a terminal, and the line is wanted
    bool shown;            // the line is on the screen now
    bool dumb;             // TERM is unset or "dumb": no escape sequences
    int drawn;             // the characters of the line on the screen
    const char *program;
    char what[160];        // "reading w.txt"
    const char *unit;      // "bytes" or "rows"
    std::int64_t total;    // of the phase's work, or -1 when unknown
    std::int64_t phase_start_ns, next_ns;
    std::int64_t done_at_start;
};

// Ready to show the progress of `program`'s run, when standard error is
// a terminal and `wanted`.
void progress_start(progress &p, const char *program, bool wanted);

// A phase of the work: `what` of `total` (-1: not known) in `unit`.
void progress_phase(progress &p, const char *what, const char *unit, std::int64_t total);

// Clears the line, if it is shown: before a message, and at the end.
void progress_clear(progress &p);

// progress_tick's work on a terminal: draws the line when it is due.
void progress_draw(progress &p, std::int64_t done);

// `done` of the phase's work is done: the line is drawn when due.
inline void progress_tick(progress &p, std::int64_t done)
{
    if (p.on)
        progress_draw(p, done);
}
