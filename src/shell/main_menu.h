// The main menu: its background and the loop that calls every part.
#pragma once
#include "app/state.h"

namespace mq {

void OPN(State& st);  // the main menu background
// Runs the menu until Esc, then the exit sequence (the run ends).
void mainMenu(State& st);
// The exit sequence: title page, every table closed, two seconds, the
// screen cleared, the mouse off, the run ended.
[[noreturn]] void exitProgram(State& st);

}  // namespace mq
