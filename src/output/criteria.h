// "}Criteria{": one criterion (or a KomboZ combination) becomes the filter of
// the video table, and the outputs menu prints the videos that pass it.
#pragma once
#include "app/state.h"

namespace mq {

// Returns with the filter cleared.
void VIDCRIT(State& st);

}  // namespace mq
