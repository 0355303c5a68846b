// The mouse keystroke translator: mouse motion and buttons become arrow keys,
// Enter, Esc and F1 in the keyboard queue, so every screen works with a mouse.
#pragma once

#include "mouse/mouse_translator.h"

namespace mq {

// Installs the translator (the program's own, kept for the whole run so its
// countdowns survive switching on again); false when there is no mouse.
bool M_SET_ON(MouseTranslator& translator);
bool M_SET_OFF();  // removes it; true

}  // namespace mq
