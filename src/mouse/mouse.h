// The mouse keystroke translator: mouse motion and buttons become arrow keys,
// Enter, Esc and F1 in the keyboard queue, so every screen works with a mouse.
#pragma once

namespace mq {

bool M_SET_ON();   // installs the translator; false when there is no mouse
bool M_SET_OFF();  // removes it; true

}  // namespace mq
