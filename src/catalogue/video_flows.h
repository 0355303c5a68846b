// Entry procedures of the catalogue flows, called from the main menu and, for
// HELP, from the F1 key binding.
#pragma once
#include "app/state.h"

namespace mq {

void VIDADD(State& st);  // "Add Video": the add flow
void VIDUP(State& st);   // "Change Video"
void VIDDEL(State& st);  // "Erase Video"
void HELP(State& st);    // F1: highest tape number in use and the next missing one

}  // namespace mq
