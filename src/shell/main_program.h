// The program from start to end: start-up, the title page, the settings
// loaded into the program-wide state, the main menu loop and the exit.
#pragma once
#include <functional>

#include "app/state.h"

namespace mq {

// The entry procedure; the run ends inside it (EndRun).
void MainProgram(State& st);

void TitleScreen(State& st);  // draws the title page and returns at once
void FUNC();
void ERRORSYS();
void TIME();  // two seconds of wall-clock time, midnight included

// F1 to the quick number information, F10 to context help.
void bindProgramKeys(State& st);
// The program directory gets the shipped help table when it has none (or a
// newer one, while its own is unchanged), then the help facility is set up
// with the program's options.
void setUpHelp(State& st);
// PRINT.SET into the printer codes, then COLOUR.SET into captions, title
// count, data paths and colour codes (COLOUR.SET stays open in the main
// work area). Sets the colour string.
void loadSettings(State& st);

// Runs the program (or one flow, for tests) under the failure handlers and
// returns the exit code: the end of the run, an allocation failure and an
// unexpected internal error all end here. On every way out, including an
// exception that passes through, every table and the printer are closed.
int runWithHandlers(State& st, const std::function<void()>& body);

}  // namespace mq
