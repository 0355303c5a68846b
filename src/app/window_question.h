// A question in the message window: the text on row 11, its input one column
// after it, a hint on row 12 ("{ESC To Exit}" unless another is given). The
// find, KomboZ, pick-list, And/Or and label questions all take this form.
#pragma once
#include <string>

#include "app/state.h"

namespace mq {

struct WindowHint {
    std::string text = "{ESC To Exit}";
    int col = 33;
};

// Reads the input; false when the read ended with Esc.
bool askInWindow(State& st, int col, const std::string& question, const std::string& name, Binding input,
                 const std::string& picture, const WindowHint& hint = {});

}  // namespace mq
