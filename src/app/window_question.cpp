#include "app/window_question.h"

#include <utility>

#include "app/screen_helpers.h"

namespace mq {

bool askInWindow(State& st, int col, const std::string& question, const std::string& name, Binding input,
                 const std::string& picture, const WindowHint& hint) {
    WIN2(st);
    say(11, col, question);
    addGet(11, col + static_cast<int>(question.size()) + 1, name, std::move(input), picture);
    say(12, hint.col, hint.text);
    read();
    return lastKey() != key::Esc;
}

}  // namespace mq
