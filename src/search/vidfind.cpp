#include "search/vidfind.h"

namespace mq {

// Not built yet: back to the main menu at once.
void VIDFIND(State&) {}

}  // namespace mq
