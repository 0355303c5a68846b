// Console and printer output: the teletype lines of qout/qqout, the form
// feed, and say() positioned on the printer.
#include <algorithm>
#include <string>

#include "services/screen.h"
#include "services/screen/printer.h"
#include "services/screen/screen_internal.h"

namespace mq {
namespace {

struct Output {
    bool console = true, print = false, device = false;
    int prow = 0, pcol = 0;  // where the print head stands
};
Output& out() {
    static Output o;
    return o;
}

void toPrinter(std::string_view bytes) { printer::write(bytes); }

// The screen as a teletype: text at the cursor, wrapping at the right edge,
// scrolling up one row past the last.
void consoleNewLine() {
    if (cursorRow() < kRows - 1) return setCursor(cursorRow() + 1, 0);
    ScreenBatch batch;
    ScreenImage below = saveRect(1, 0, kRows - 1, kCols - 1);
    below.top = 0;
    below.bottom = kRows - 2;
    restoreScreen(below);
    clearRow(kRows - 1, 0);
}

void consoleText(std::string_view text) {
    ScreenBatch batch;
    int row = cursorRow(), col = cursorCol();
    for (char c : text) {
        sayIn(row, col, std::string_view(&c, 1), ColourSlot::Standard);
        if (++col < kCols) continue;
        setCursor(row, kCols - 1);
        consoleNewLine();
        row = cursorRow();
        col = 0;
    }
    setCursor(row, col);
}

void printText(std::string_view text) {
    toPrinter(text);
    out().pcol += static_cast<int>(text.size());
}

}  // namespace

namespace screen_internal {

void printAt(int row, int col, std::string_view text) {
    Output& o = out();
    row = std::max(row, 0);
    col = std::max(col, 0);
    std::string bytes;
    if (row < o.prow) {
        bytes += "\x0C\x0D";
        o.prow = o.pcol = 0;
    }
    for (; o.prow < row; ++o.prow) {
        bytes += "\r\n";
        o.pcol = 0;
    }
    if (col < o.pcol) {
        bytes += '\r';
        o.pcol = 0;
    }
    bytes.append(static_cast<size_t>(col - o.pcol), ' ');
    bytes += text;
    toPrinter(bytes);
    o.pcol = col + static_cast<int>(text.size());
}

void resetOutput() {
    printer::close();
    printer::setDestination({});
    out() = Output{};
}

}  // namespace screen_internal

void setConsole(bool on) { out().console = on; }
bool consoleEnabled() { return out().console; }
// Switching the printer off hands it what it was sent (a pause, the end of
// a run), as does an eject.
void setPrint(bool on) {
    if (out().print && !on) printer::flush();
    out().print = on;
}
bool printEnabled() { return out().print; }
void setDevicePrinter(bool on) {
    if (out().device && !on) printer::flush();
    out().device = on;
}
bool devicePrinterEnabled() { return out().device; }

void qout(std::string_view text) {
    if (out().console) {
        ScreenBatch batch;
        consoleNewLine();
        consoleText(text);
    }
    if (out().print) {
        toPrinter("\r\n" + std::string(text));
        ++out().prow;
        out().pcol = static_cast<int>(text.size());
    }
}

void qqout(std::string_view text) {
    if (out().console) consoleText(text);
    if (out().print) printText(text);
}

void eject() {
    toPrinter("\x0C\x0D");
    printer::flush();
    out().prow = out().pcol = 0;
}

PrintBatch::PrintBatch() { printer::beginBatch(); }
PrintBatch::~PrintBatch() { printer::endBatch(); }

void setPrinterDestination(std::string destination) { printer::setDestination(std::move(destination)); }
void closePrinter() {
    printer::close();
    out().prow = out().pcol = 0;
}

}  // namespace mq
