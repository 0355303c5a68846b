// "Utilities": indexing, set-up screens, clean-up and the command shell, chosen from the main menu.
#pragma once
#include "shell/state.h"

namespace mq {

void VIDUTIL(State& st);

}  // namespace mq
