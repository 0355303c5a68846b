#include "output/chose.h"

namespace mq {

// Not built yet: back to the main menu at once.
void CHOSE(State&) {}

}  // namespace mq
