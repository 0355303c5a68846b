#include "output/comboz.h"

namespace mq {

// Not built yet: behaves as if the user cancelled.
void COMBOZ(State& st) { st.INC = 55; }

}  // namespace mq
