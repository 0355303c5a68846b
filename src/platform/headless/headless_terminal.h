// The test back end: keys from a script, the screen read back as text.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/base/cp437.h"
#include "services/screen/terminal.h"

namespace mq {

// Thrown when the program waits for a key the script does not have, so a test
// that types too little fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("headless terminal: no more scripted keys") {}
};

class HeadlessTerminal : public Terminal {
public:
    struct Tone {
        double frequency, ticks;
    };

    // --- script ---
    void type(std::string_view text);  // each byte one key (CP437)
    void press(int code);              // one key code (key::F1, key::Esc, ...)
    void mouse(TermEvent event);
    void setMouse(bool present);
    // A checkpoint in the script: when the program asks for the next key
    // after everything typed before it, the screen is kept under this name.
    void snapshot(std::string name);
    // The user types nothing until the program waits for a key: a look for a
    // waiting key (a print run's) finds none while this stands next in the
    // script, so the keys after it reach the next wait, not the run.
    void hold();
    // A step of the world outside the program at the same point of the
    // script (a disk filled or freed, a file changed by someone else).
    void act(std::function<void()> action);
    size_t pending() const;  // scripted events not read yet
    // A wait with a timeout on an empty script answers None (never throws).

    // --- read back ---
    std::string row(int r) const;          // 80 characters as UTF-8 (CP437 shown as Unicode)
    std::string text(int r, int c, int n) const;
    std::string screenText() const;        // 25 rows joined by '\n'
    uint8_t attr(int r, int c) const;
    uint8_t ch(int r, int c) const;
    int cursorRow() const;
    int cursorCol() const;
    bool cursorVisible() const;
    std::string snapshotRow(const std::string& name, int r) const;  // "" when never reached
    std::string snapshotText(const std::string& name, int r, int c, int n) const;
    uint8_t snapshotAttr(const std::string& name, int r, int c) const;
    bool reached(const std::string& name) const;
    std::string snapshotProc(const std::string& name) const;  // the running procedure then
    const std::vector<Tone>& tones() const;
    int suspends() const;  // times the terminal was handed to a child
    bool mouseReporting() const;

    // --- Terminal ---
    void present(const Cells& cells, int cursorRow, int cursorCol, bool cursorVisible) override;
    TermEvent poll(int timeoutMs) override;
    void tone(double frequency, double ticks) override;
    bool mousePresent() override;
    void setMouseReporting(bool on) override;
    void suspend() override;
    void resume() override;

private:
    Cells cells_{};
    int cursorRow_ = 0, cursorCol_ = 0;
    bool cursorVisible_ = true;
    bool mouse_ = false, mouseReporting_ = false;
    struct Step {
        TermEvent event;
        std::string snapshot;  // non-empty: a checkpoint, not an event
        bool hold = false;     // passed only by a wait
        std::function<void()> action;  // set: an outside step, not an event
    };
    std::deque<Step> script_;
    std::map<std::string, Cells> snapshots_;
    std::map<std::string, std::string> snapshotProcs_;
    std::vector<Tone> tones_;
    int suspends_ = 0;
};

}  // namespace mq
