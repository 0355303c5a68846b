// Work that must still be done when the program is ended by a signal (kill,
// a crash): each cleanup runs inside the signal handler, so it may only make
// async-signal-safe calls (unlink, write, ...).
#pragma once

namespace mq {

// Up to eight cleanups; the same one given twice runs once.
void atFatalSignal(void (*cleanup)());
// Called by the handler of a fatal signal, before the default action.
void runFatalSignalCleanups();

}  // namespace mq
