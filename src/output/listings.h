// The Listing (one line per video) and the Catalog (an entry of five lines
// and the synopsis per video), printed from the table's current record.
#pragma once
#include "app/state.h"

namespace mq {

void printListing(State& st);
void printCatalog(State& st);

}  // namespace mq
