// The flag a run looks at to know it was told to stop. A signal handler
// sets it and the run's own threads (write-behind, read-ahead, readers)
// read it as well as the main one, so it is a lock-free atomic: safe to
// store from a handler and, unlike a volatile, ordered between threads.
#pragma once

#include <atomic>

using stop_flag = std::atomic<int>;

static_assert(stop_flag::is_always_lock_free, "a signal handler may only store a lock-free atomic");
