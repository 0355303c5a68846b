// "Find!": finding videos, chosen from the main menu.
#pragma once
#include "app/state.h"

namespace mq {

void VIDFIND(State& st);

}  // namespace mq
