#include "io/stop_signals.h"

#include <csignal>
#include <cstring>

#ifndef _WIN32
#include <poll.h>
#endif

stop_flag stop_signal = 0;

namespace {

extern "C" void on_stop_signal(int number)
{
    if (stop_signal == 0)
        stop_signal = number;
}

}  // namespace

#ifdef _WIN32

namespace {
const int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGBREAK};
}

void catch_stop_signals()
{
    stop_signal = 0;
    for (int number : STOP_SIGNALS) {
        // A signal ignored when the program started stays ignored.
        if (std::signal(number, on_stop_signal) == SIG_IGN)
            (void)std::signal(number, SIG_IGN);
    }
}

bool stderr_would_block()
{
    return false;
}

#else

namespace {

// Every signal whose default action ends the process, but for those that
// report a fault of the program itself (SIGSEGV, SIGABRT, ...), and the
// real-time signals below.
const int STOP_SIGNALS[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// A signal ignored when the program started (nohup, `trap '' INT`, a
// shell's background job) stays ignored, as the one who ran it wanted.
void catch_signal(int number, const struct sigaction &action)
{
    struct sigaction old;
    if (sigaction(number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;
    (void)sigaction(number, &action, nullptr);
}

}  // namespace

void catch_stop_signals()
{
    stop_signal = 0;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_stop_signal;
    // No SA_RESTART: a write blocked on a full pipe returns, so that the
    // stop is acted on at once.
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    for (int number : STOP_SIGNALS)
        sigaddset(&action.sa_mask, number);
    for (int number : STOP_SIGNALS)
        catch_signal(number, action);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
        catch_signal(number, action);
    (void)std::signal(SIGPIPE, SIG_IGN);
    (void)std::signal(SIGXFSZ, SIG_IGN);
}

bool stderr_would_block()
{
    struct pollfd check = {2, POLLOUT, 0};
    return poll(&check, 1, 0) != 1 || (check.revents & POLLOUT) == 0;
}

#endif
