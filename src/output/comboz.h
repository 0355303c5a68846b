// The combined criteria: up to four field conditions joined by "and" and
// "or", set as the filter of the video table. Used by the criteria menu of
// the outputs and by the find menu.
#pragma once
#include "app/state.h"

namespace mq {

// On return st.INC is 55 when the user cancelled with Esc (the filter is
// left exactly as it was) or 99 when the user finished with PgDn (the filter
// is the combined condition, or cleared when no condition was accepted).
void COMBOZ(State& st);

}  // namespace mq
