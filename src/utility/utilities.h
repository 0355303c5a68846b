// "Utilities": the orders of the catalogue, Build For Speed, Ghost Buster,
// the two set-up screens, the command shell and the upgrade of older files,
// chosen from the main menu.
#pragma once
#include "app/state.h"

namespace mq {

// Runs with the deleted-records setting off (the main menu's job), so the
// scans see records marked deleted and every pack removes them.
void VIDUTIL(State& st);

}  // namespace mq
