// What the screen services share among themselves and nobody else calls.
#pragma once
#include <functional>
#include <string_view>

#include "services/screen.h"

namespace mq::screen_internal {

// Shows the cells on the terminal now, unless a ScreenBatch is open.
void present();

// Runs f with the terminal suspended (handed to a child process); the screen
// is drawn again afterwards, also when f throws.
template <class F>
auto withTerminalHandedOver(F f) {
    present();
    terminal().suspend();
    struct Back {
        ~Back() {
            terminal().resume();
            present();
        }
    } back;
    return f();
}

// The next key from the type-ahead queue or the terminal; mouse events on the
// way go to the mouse handler. timeoutMs < 0 waits for ever; 0 when no key
// came in time. Sets nothing else.
int fetchKey(int timeoutMs);

// The wait of menus, reads and waitAnyKey: bound keys run their procedure
// and the wait goes on (after redraw, when given). Returns the first key that
// is not bound, or is bound to the procedure running now.
int waitKeyRunningBindings(const std::function<void()>& redraw);
bool bindingRunning();  // some bound procedure is running

// say() while SET DEVICE is the printer: positions the print head by new
// lines and blanks (a form feed when the row goes back) and prints text.
void printAt(int row, int col, std::string_view text);

void bell();  // the short tone of SET BELL
void resetColours();
void resetOutput();
void resetKeyboard();
void resetMenu();
void resetInputForm();

}  // namespace mq::screen_internal
