/*
 * Connects terminal mouse events to the caller's translator, which is captured by reference and so
 * must outlive the installed handler.
 */
#include "mouse/mouse.h"

#include "services/screen.h"

namespace mq {

bool M_SET_ON(MouseTranslator& translator) {
    if (!terminal().mousePresent()) return false;
    setMouseHandler([&translator](const TermEvent& event) { translator.handle(event); });
    terminal().setMouseReporting(true);
    return true;
}

bool M_SET_OFF() {
    setMouseHandler({});
    terminal().setMouseReporting(false);
    return true;
}

}  // namespace mq
