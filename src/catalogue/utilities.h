// "Utilities": indexing, set-up screens, clean-up and the command shell, chosen from the main menu.
#pragma once
#include "app/state.h"

namespace mq {

void VIDUTIL(State& st);

}  // namespace mq
