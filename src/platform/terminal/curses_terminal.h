// The real terminal: the 80 x 25 CP437 screen drawn with ncursesw in the
// top-left corner of a UTF-8 terminal, keys and mouse reports read from it.
#pragma once
#include <cstdio>
#include <memory>

#include "services/screen/terminal.h"

namespace mq {

// Takes over the terminal (raw keys, no echo, mouse reporting) until the
// returned object is destroyed; the terminal is also put back at exit and on
// every fatal signal (TERM, HUP, INT, QUIT, ABRT, SEGV, BUS, FPE, ILL), whose
// handler runs the fatal-signal cleanups too, and while a job-control stop
// (SIGTSTP) holds the process. Sets LC_CTYPE to C.UTF-8 (to the user's
// UTF-8 locale where C.UTF-8 is missing). termType: a terminfo name, default
// $TERM. Throws std::runtime_error, saying why, when the terminal cannot be
// used (no TERM, an unknown type, no cursor movement). One at a time.
std::unique_ptr<Terminal> makeCursesTerminal(FILE* out = stdout, FILE* in = stdin, const char* termType = nullptr);

}  // namespace mq
