// "Labels&Listings": the outputs menu and its selection criteria, chosen from the main menu.
#pragma once
#include "app/state.h"

namespace mq {

void CHOSE(State& st);

}  // namespace mq
