// The boxes the menus stand in: a frame with a shadow two columns wide on its
// right and one row deep below, and the hint panel of the menus that are
// finished with PgDn (the Kustom list, KomboZ).
#pragma once
#include "app/state.h"

namespace mq {

// Box at top..bottom x left..right with the shadow of `shade` (177 or 219)
// on rows top+1..bottom at columns right+1 and right+2, and on row bottom+1
// from column left+1 to right+2.
void shadowedBox(int top, int left, int bottom, int right, const std::string& frame, int shade);

// Rows 1 to 5, columns 28 to 76: how to pick an option, "ESC=Exit
// PageDown=Done", with its full-block shadow.
void doneHintPanel(State& st);

}  // namespace mq
