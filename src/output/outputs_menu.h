// "}Lists&Labels{": the outputs menu, run for the whole collection or the
// selection the caller set as the filter of the video table.
#pragma once
#include "app/state.h"

namespace mq {

// Runs outputs until Esc on the menu. On return the filter is cleared, the
// working notice shown and the table on its first record.
void VIDLNL(State& st);

}  // namespace mq
