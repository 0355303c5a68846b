#include "services/screen.h"

namespace mq {

ScreenModesGuard::ScreenModesGuard() : ScreenModesGuard(0, 0, kRows - 1, kCols - 1) {}

ScreenModesGuard::ScreenModesGuard(int top, int left, int bottom, int right)
    : image_(saveRect(top, left, bottom, right)),
      row_(cursorRow()),
      col_(cursorCol()),
      visible_(cursorVisible()),
      colour_(colour()),
      insert_(insertMode()),
      console_(consoleEnabled()),
      print_(printEnabled()),
      device_(devicePrinterEnabled()),
      bell_(bellEnabled()),
      escape_(escapeEnabled()),
      status_(statusLineEnabled()),
      messageRow_(messageRow()) {}

ScreenModesGuard::~ScreenModesGuard() {
    setColour(colour_);
    setInsertMode(insert_);
    setConsole(console_);
    setPrint(print_);
    setDevicePrinter(device_);
    setBell(bell_);
    setEscapeEnabled(escape_);
    setStatusLine(status_);
    setMessageRow(messageRow_);
    restoreScreen(image_);
    setCursor(row_, col_);
    setCursorVisible(visible_);
}

KeyBindingsGuard::KeyBindingsGuard(std::vector<int> keys) {
    for (int code : keys) {
        KeyProc proc = keyBinding(code);
        if (!proc) continue;
        setKey(code, {});
        saved_.emplace_back(code, std::move(proc));
    }
}

KeyBindingsGuard::~KeyBindingsGuard() {
    for (auto& [code, proc] : saved_) setKey(code, std::move(proc));
}

std::vector<int> functionKeys() {
    return {key::F1, key::F2, key::F3, key::F4, key::F5, key::F6, key::F7, key::F8, key::F9, key::F10};
}

}  // namespace mq
