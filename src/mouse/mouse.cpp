#include "mouse/mouse.h"

#include "mouse/mouse_translator.h"
#include "services/screen.h"

namespace mq {

namespace {

// One translator for the whole run: its countdowns survive switching on again.
MouseTranslator& translator() {
    static MouseTranslator instance{[](int code) { return pushKey(code); }};
    return instance;
}

}  // namespace

bool M_SET_ON() {
    if (!terminal().mousePresent()) return false;
    setMouseHandler([](const TermEvent& event) { translator().handle(event); });
    terminal().setMouseReporting(true);
    return true;
}

bool M_SET_OFF() {
    setMouseHandler({});
    terminal().setMouseReporting(false);
    return true;
}

}  // namespace mq
