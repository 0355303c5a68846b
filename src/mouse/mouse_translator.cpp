/*
 * Turns a terminal event into at most one key: buttons push theirs at once, while motion first
 * runs down one of two countdowns kept between events.
 */
#include "mouse/mouse_translator.h"

#include <cstdlib>
#include <utility>

#include "services/screen.h"

namespace mq {

MouseTranslator::MouseTranslator(Push push) : push_(std::move(push)) {}
MouseTranslator::MouseTranslator() : MouseTranslator([](int code) { return pushKey(code); }) {}

void MouseTranslator::handle(const TermEvent& event) {
    switch (event.kind) {
    case TermEvent::MouseLeft: push_(key::Enter); break;
    case TermEvent::MouseRight: push_(key::Esc); break;
    case TermEvent::MouseMiddle: push_(key::F1); break;
    case TermEvent::MouseMove: move(event.dx, event.dy); break;
    default: break;
    }
}

void MouseTranslator::move(int h, int v) {
    const bool horizontal = std::abs(h) >= std::abs(v);  // ties, 0 and 0 included, are horizontal
    uint8_t& countdown = horizontal ? horizontal_ : vertical_;
    // Nine events to the right take the count from 10 to 1 and the tenth pushes Right. The reset
    // follows at once, so the count never wraps below 0.
    if (--countdown != 0) return;
    horizontal_ = vertical_ = kEvents;  // a key on either axis restarts both counts
    push_(horizontal ? (h >= 0 ? key::Right : key::Left) : (v >= 0 ? key::Down : key::Up));
}

}  // namespace mq
