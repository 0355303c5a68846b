#include "app/window_question.h"

#include <utility>

#include "app/screen_helpers.h"
#include "app/video_text.h"

namespace mq {

bool askInWindow(State& st, int col, const std::string& question, const std::string& name, Binding input,
                 const std::string& picture) {
    WIN2(st);
    say(11, col, question);
    addGet(11, col + static_cast<int>(question.size()) + 1, name, std::move(input), picture);
    say(12, 33, "{ESC To Exit}");
    read();
    return lastKey() != key::Esc;
}

double askVideoNumber(State& st) {
    double number = 0;
    return askInWindow(st, 31, "Video Number?", "NUMBER", numberVariable(number), "####") ? number : 0;
}

}  // namespace mq
