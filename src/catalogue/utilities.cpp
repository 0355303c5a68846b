#include "catalogue/utilities.h"

namespace mq {

// Not built yet: back to the main menu at once.
void VIDUTIL(State&) {}

}  // namespace mq
