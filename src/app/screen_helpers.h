// Small screens every flow shares: the message window, the working notice,
// the print pause, the four-tone signal, the searching window and the
// synopsis re-wrap.
#pragma once
#include <string>

#include "app/state.h"

namespace mq {

void WIN2(State& st);   // message window, rows 10-13, columns 3-76, with its shadow
void WORK(State& st);   // blinking "Working ..." notice in the message window
void PAWS(State& st);   // pauses printing until a key is pressed
void BEEP(State& st);   // 434, 244, 352, 132 Hz, one tick each
// The searching window of the find screens and the listing criteria:
// "Looking For " and the search value (SELECTN) centred on row 11, "Please
// Stand By" at row 12, column 32. It stays while the filter is set and the
// first match is sought.
void LOOK(State& st);
// Re-wraps the synopsis lines of the current record of the main work area,
// starting at field WW ("COM1"), justifying when RJ is "Y" or "y".
void WORDWRAP(State& st, const std::string& WW);

// A text centred on a row: column 40 - length/2, fraction dropped.
int centreCol(std::string_view text);
void sayCentred(int row, std::string_view text);

}  // namespace mq
