#include "mouse/mouse.h"

#include "services/screen.h"

namespace mq {

bool M_SET_ON(MouseTranslator& translator) {
    if (!terminal().mousePresent()) return false;
    setMouseHandler([&translator](const TermEvent& event) { translator.handle(event); });
    return true;
}

bool M_SET_OFF() {
    setMouseHandler({});
    return true;
}

}  // namespace mq
