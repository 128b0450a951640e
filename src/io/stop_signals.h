// Stopping cleanly on a signal, for both programs. Every signal whose
// default action would end the process, but for those that report a
// fault of the program itself, sets `stop_signal` instead; the run checks
// it as it goes, removes what it had begun and exits 128 + n. SIGPIPE and
// SIGXFSZ are ignored, so that a closed pipe or a file-size limit fails
// the write that met it.
#pragma once

#include "io/stop_flag.h"

// The number of the first stop signal that arrived, 0 while none has.
extern stop_flag stop_signal;

// Installs the handlers (without SA_RESTART, so that a blocked write or
// read returns at once) and clears `stop_signal`. A signal that was
// ignored when the program started stays ignored.
void catch_stop_signals();

// True when a write to standard error could block: a run that was told
// to stop must then say nothing rather than wait for a reader that does
// not read.
bool stderr_would_block();
