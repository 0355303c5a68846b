// The match browser: the videos a search left in the filter, as pages of
// the match list and, one by one, on the "}Found!{" card.
#pragma once
#include "app/state.h"

namespace mq {

// Called with the search's filter in force and the table on the first
// match. Changes nothing; on return the filter is cleared.
void FOUND(State& st);

}  // namespace mq
