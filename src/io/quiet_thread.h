// A helper thread of the input and output layer (reading ahead, writing
// behind): detached, on a small stack, and taking no signal, so that a
// stop is the program's own thread's to see. POSIX only.
#pragma once

#ifndef _WIN32

#include <csignal>
#include <cstddef>
#include <pthread.h>

// Starts `body(arg)` on such a thread; false when none can be had.
inline bool start_quiet_thread(void *(*body)(void *), void *arg)
{
    // The thread inherits the mask it is made under: every signal blocked.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // It needs next to no stack: a small one is quicker had.
    pthread_attr_setstacksize(&attr, std::size_t{64} * 1024);
    pthread_t thread;
    bool started = pthread_create(&thread, &attr, body, arg) == 0;
    pthread_attr_destroy(&attr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return started;
}

#endif
