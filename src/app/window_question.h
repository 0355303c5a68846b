// A question in the message window: the text on row 11, its input one column
// after it, "{ESC To Exit}" on row 12. The find, KomboZ and pick-list
// questions all take this form.
#pragma once
#include <string>

#include "app/state.h"

namespace mq {

// Reads the input; false when the read ended with Esc.
bool askInWindow(State& st, int col, const std::string& question, const std::string& name, Binding input,
                 const std::string& picture);

}  // namespace mq
