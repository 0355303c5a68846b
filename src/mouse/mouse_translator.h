// The rules that turn mouse events into keystrokes: left button Enter, right
// button Esc, middle button F1, and one arrow key for every tenth motion
// event along the axis that dominates it.
#pragma once
#include <cstdint>
#include <functional>

#include "services/screen/terminal.h"

namespace mq {

class MouseTranslator {
public:
    // push: puts a key into the keyboard queue; false when the queue is full,
    // and the key is then simply lost.
    using Push = std::function<bool(int code)>;
    explicit MouseTranslator(Push push);
    MouseTranslator();  // pushes into the keyboard's type-ahead queue

    void handle(const TermEvent& event);

    uint8_t horizontalCountdown() const { return horizontal_; }
    uint8_t verticalCountdown() const { return vertical_; }

private:
    void move(int h, int v);

    Push push_;
    uint8_t horizontal_ = kEvents, vertical_ = kEvents;
    static constexpr uint8_t kEvents = 10;  // motion events per arrow key
};

}  // namespace mq
