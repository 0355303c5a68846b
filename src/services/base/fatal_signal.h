// Work that must still be done when the program is ended by a signal (kill,
// a crash): each cleanup runs inside the signal handler, so it may only make
// async-signal-safe calls (unlink, write, ...). Also the stop that ends the
// program's own job-control handlers.
#pragma once

namespace mq {

// Up to eight cleanups; the same one given twice runs once.
void atFatalSignal(void (*cleanup)());
// Called by the handler of a fatal signal, before the default action.
void runFatalSignalCleanups();
// Called by a SIGTSTP handler once its own work is done: the process stops
// as the signal's default action stops it, and the handler is put back when
// it is continued. Async-signal-safe.
void stopUntilContinued();

}  // namespace mq
