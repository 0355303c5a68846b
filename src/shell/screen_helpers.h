// Small screens every flow shares: the message window, the working notice,
// the print pause, the four-tone signal and the synopsis re-wrap.
#pragma once
#include <string>

#include "shell/state.h"

namespace mq {

void WIN2(State& st);   // message window, rows 10-13, columns 3-76, with its shadow
void WORK(State& st);   // blinking "Working ..." notice in the message window
void PAWS(State& st);   // pauses printing until a key is pressed
void BEEP(State& st);   // 434, 244, 352, 132 Hz, one tick each
// Re-wraps the synopsis lines of the current record of the main work area,
// starting at field WW ("COM1"), justifying when RJ is "Y" or "y".
void WORDWRAP(State& st, const std::string& WW);

// A text centred on a row: column 40 - length/2, fraction dropped.
int centreCol(std::string_view text);
void sayCentred(int row, std::string_view text);

}  // namespace mq
