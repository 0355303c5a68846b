/*
 * Stands in for a real terminal: poll() feeds the program events from a queue, and present() keeps
 * the latest screen for the read-back methods. Besides events the queue holds checkpoints and
 * holds, which poll() works off when they reach the front. A checkpoint copies the screen last
 * presented, together with the running procedure, under its name. The script must be queued before
 * the program asks for input, since a wait without a timeout on an empty queue throws.
 */
#include "platform/headless/headless_terminal.h"

#include "services/screen.h"

#include <string_view>

namespace mq {
namespace {

const Cell& cellOf(const Cells& cells, int r, int c) {
    // Static because a reference to it is returned. Without the range check, column 80 of row 0
    // would read the first cell of row 1.
    static const Cell outside{};
    if (r < 0 || r >= kRows || c < 0 || c >= kCols) return outside;
    return cells[static_cast<size_t>(r * kCols + c)];
}

std::string textOf(const Cells& cells, int r, int c, int n) {
    std::string bytes;
    // Positions off the screen are left out, not replaced by blanks, so 5 characters from column
    // 78 give only 2.
    for (int i = 0; i < n; ++i)
        if (r >= 0 && r < kRows && c + i >= 0 && c + i < kCols) bytes += static_cast<char>(cellOf(cells, r, c + i).ch);
    return cp437ToUtf8(bytes);
}

}  // namespace

void HeadlessTerminal::type(std::string_view text) {
    // The cast keeps bytes above 127 as codes from 128 to 255; a signed char would turn them
    // negative.
    for (char c : text) press(static_cast<unsigned char>(c));
}

void HeadlessTerminal::press(int code) { script_.push_back({TermEvent{TermEvent::Key, code}, {}}); }

void HeadlessTerminal::mouse(TermEvent event) { script_.push_back({event, {}}); }

void HeadlessTerminal::setMouse(bool present) { mouse_ = present; }

// The name must not be empty, since an empty name marks a step as an event. A name used twice
// keeps the later screen.
void HeadlessTerminal::snapshot(std::string name) { script_.push_back({{}, std::move(name)}); }

void HeadlessTerminal::hold() { script_.push_back({{}, {}, true}); }

size_t HeadlessTerminal::pending() const {
    size_t events = 0;
    // Typing "AB", a snapshot, a hold and Esc counts as 3.
    for (const Step& step : script_) events += step.snapshot.empty() && !step.hold ? 1 : 0;
    return events;
}

std::string HeadlessTerminal::row(int r) const { return textOf(cells_, r, 0, kCols); }

std::string HeadlessTerminal::text(int r, int c, int n) const { return textOf(cells_, r, c, n); }

std::string HeadlessTerminal::screenText() const {
    std::string all;
    for (int r = 0; r < kRows; ++r) {
        if (r) all += '\n';
        all += row(r);
    }
    return all;
}

uint8_t HeadlessTerminal::attr(int r, int c) const { return cellOf(cells_, r, c).attr; }
uint8_t HeadlessTerminal::ch(int r, int c) const { return cellOf(cells_, r, c).ch; }
int HeadlessTerminal::cursorRow() const { return cursorRow_; }
int HeadlessTerminal::cursorCol() const { return cursorCol_; }
bool HeadlessTerminal::cursorVisible() const { return cursorVisible_; }

std::string HeadlessTerminal::snapshotRow(const std::string& name, int r) const { return snapshotText(name, r, 0, kCols); }

std::string HeadlessTerminal::snapshotText(const std::string& name, int r, int c, int n) const {
    auto it = snapshots_.find(name);
    // A name not reached gives an empty string, as can a range off the screen; reached() tells
    // them apart.
    return it == snapshots_.end() ? std::string() : textOf(it->second, r, c, n);
}

uint8_t HeadlessTerminal::snapshotAttr(const std::string& name, int r, int c) const {
    auto it = snapshots_.find(name);
    return it == snapshots_.end() ? 0 : cellOf(it->second, r, c).attr;
}

bool HeadlessTerminal::reached(const std::string& name) const { return snapshots_.count(name) > 0; }

std::string HeadlessTerminal::snapshotProc(const std::string& name) const {
    auto it = snapshotProcs_.find(name);
    return it == snapshotProcs_.end() ? std::string() : it->second;
}

const std::vector<HeadlessTerminal::Tone>& HeadlessTerminal::tones() const { return tones_; }

int HeadlessTerminal::suspends() const { return suspends_; }

void HeadlessTerminal::present(const Cells& cells, int cursorRow, int cursorCol, bool cursorVisible) {
    cells_ = cells;
    cursorRow_ = cursorRow;
    cursorCol_ = cursorCol;
    cursorVisible_ = cursorVisible;
}

TermEvent HeadlessTerminal::poll(int timeoutMs) {
    while (!script_.empty() && (!script_.front().snapshot.empty() || script_.front().hold)) {
        if (script_.front().hold) {
            // A mere look finds no key and leaves the hold in place; a call with any other timeout
            // removes it and goes on. With a hold before Esc, poll(0) keeps returning an empty
            // event until poll(-1) returns the Esc.
            if (timeoutMs == 0) return {};
            script_.pop_front();
            continue;
        }
        snapshots_[script_.front().snapshot] = cells_;
        snapshotProcs_[script_.front().snapshot] = currentProc();
        script_.pop_front();
    }
    if (script_.empty()) {
        // A negative timeout would wait forever; any other returns an empty event at once, without
        // letting time pass.
        if (timeoutMs < 0) throw ScriptExhausted();
        return {};
    }
    // Copied first, because pop_front destroys the step.
    const TermEvent event = script_.front().event;
    script_.pop_front();
    return event;
}

// Tones are recorded in order, not sounded, for tones() to return.
void HeadlessTerminal::tone(double frequency, double ticks) { tones_.push_back({frequency, ticks}); }

bool HeadlessTerminal::mousePresent() { return mouse_; }
void HeadlessTerminal::setMouseReporting(bool on) { mouseReporting_ = on; }
bool HeadlessTerminal::mouseReporting() const { return mouseReporting_; }

void HeadlessTerminal::suspend() { ++suspends_; }

void HeadlessTerminal::resume() {}

}  // namespace mq
