// The back end under the screen services: something that shows 25 x 80 cells
// and delivers keys and mouse events. platform/terminal (ncursesw) serves the
// real program, platform/headless the tests.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

namespace mq {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
    uint8_t ch = ' ';     // code page 437
    uint8_t attr = 0x07;  // high nibble background (bit 7 blink), low nibble foreground (bit 3 bright)
    bool operator==(const Cell&) const = default;
};
using Cells = std::array<Cell, kRows * kCols>;

struct TermEvent {
    enum Kind { None, Key, MouseMove, MouseLeft, MouseRight, MouseMiddle };
    Kind kind = None;
    int key = 0;         // the program's key code (Enter 13, F1 28, F10 -9, ...) or a CP437 byte
    int dx = 0, dy = 0;  // motion since the previous move event, for MouseMove
};

class Terminal {
public:
    virtual ~Terminal() = default;
    // Shows the cells; a back end redraws only what changed.
    virtual void present(const Cells& cells, int cursorRow, int cursorCol, bool cursorVisible) = 0;
    // Next event; waits up to timeoutMs (negative: for ever). None only when
    // the time is up: the key waits take None as "no key came in time", so a
    // back end handles resizes and other noise itself and keeps waiting.
    virtual TermEvent poll(int timeoutMs) = 0;
    virtual void tone(double frequency, double ticks) = 0;
    virtual bool mousePresent() = 0;
    // Mouse reports from the terminal on or off. While they are on, the
    // terminal's own text selection needs Shift; so they are on only while
    // something turns them into keys.
    virtual void setMouseReporting(bool on) = 0;
    virtual void suspend() = 0;  // hands the terminal to a child process
    virtual void resume() = 0;   // takes it back and redraws everything
};

// The terminal the screen services draw on. Installing one replaces the
// previous (nullptr: none, which shows nothing and has no keys) and shows it
// the current screen; tests install a headless one per case.
void installTerminal(std::unique_ptr<Terminal> terminal);
Terminal& terminal();

}  // namespace mq
