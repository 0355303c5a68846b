// What one help request carries from procedure to procedure: the table, the
// key being looked up, the entry shown, the window and the last key. Every
// help screen of a request works on it.
#pragma once
#include <string>

#include "help/help_options.h"
#include "services/screen.h"
#include "services/table.h"

namespace mq::help {

struct Entry {
    std::string title, subject, keyword1, keyword2, text;  // text: what the window shows
};

struct Request {
    Request(const Options& o, WorkArea& t) : opt(o), table(t) {}
    const Options& opt;
    WorkArea& table;
    bool noField = false;  // the request named no input field
    bool hiddenCursor = false;  // the cursor was hidden at the request
    std::string helpCode;       // HELPCODE as it was at the request
    int row = 0, col = 0;  // cursor at the request
    std::string position;  // row and column as three digits each
    std::string find;      // HELPFIND: the key looked up, or what a list chose
    uint32_t rec = 0;      // HELPREC: the entry shown, 0 when none
    int key = 0;           // HLPKEY: the key that ended the last step
    std::string referred;  // HELPINDR: the key whose text stands for the entry's own
    Window win;            // HHTOP, HHLEFT, HHBOT, HHRIGHT
    ScreenImage saved;     // HELPSAVE: the screen under the window and its shadow
    Entry shown;
    bool browsing = false;  // keyword browse mode
    bool picking = false;   // keyword pick mode: F1 in an input field offers the keyword list
    enum class Drag { None, Moving, Sizing } drag = Drag::None;  // F5 or F6 in the viewer
    ScreenImage row24;  // screen row 24 as it was at the request
};

// The help key: procedure and field name, ten characters each, upper case,
// then the position text.
std::string helpKey(const std::string& proc, const std::string& field, const std::string& position);
std::string positionText(int row, int col);  // "005020"

// Colour pairs of the settings as attributes.
uint8_t attrOf(const std::string& pair);
void sayPair(int row, int col, const std::string& text, const std::string& pair);

// The help lists' answer to a browser status other than a key: past either
// end the highlight rests on that end (Ctrl+PgUp or Ctrl+PgDn is queued).
BrowseAnswer answerStatus(BrowseStatus status);

// --- windows ---
// Opens a window at r.win: saves the screen under it and its shadow (limited
// to the screen), draws the shadow, fills it and draws the frame.
void HELPWOPN(Request& r);
void HELPDROP(const Window& w);
void divider(const Options& o, int row, int left, int right);
void closeWindow(Request& r);  // the screen under the window back
// A window opened over the request's own, for a dialog or a list: the
// request's window and the screen kept under it are set aside while it is
// open and come back when it closes (at close(), or at the end of the scope).
class NestedWindow {
public:
    NestedWindow(Request& r, const Window& w);
    ~NestedWindow() { close(); }
    NestedWindow(const NestedWindow&) = delete;
    NestedWindow& operator=(const NestedWindow&) = delete;
    void close();

private:
    Request& r_;
    Window kept_;
    ScreenImage keptSave_;
    bool open_ = true;
};
// The whole window of the entry shown: frame, divider, heading, keyword
// labels, key legend, and scroll marks when lines do not fit.
void HELPWIND(Request& r, int lines);
void HELPTITL(Request& r);
// Corners of the entry's window and its line count, from the current record.
// A stored window is opened at least as large as the mover makes one.
Window windowFor(const Request& r, const std::string& text, int& lines);
// The least window of the mover: bottom - top and right - left.
constexpr int kLeastHeight = 5, kLeastWidth = 10;

// --- the screens of a request ---
void HELPSHOW(Request& r);
void HELPNONE(Request& r);
void showDiagnostics(Request& r, const std::string& proc, int line, const std::string& var);

}  // namespace mq::help
