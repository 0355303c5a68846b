// The Kustom list: a one-line-per-video listing of columns the user picks.
#pragma once
#include "app/state.h"

namespace mq {

void CUSTOM(State& st);

}  // namespace mq
