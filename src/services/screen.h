// Screen and input services: the character screen, colours, keyboard and key
// bindings, light-bar menu, input form, console and printer output, clock and
// command shell. Everything a flow may do with the screen is declared here.
//
// There is one screen, as on the machine the program was designed for, so
// these are free functions over the services' own screen state, drawn on the
// installed Terminal (services/screen/terminal.h). Text is code page 437
// bytes: write box characters as "\xCD" or with rep(205, 78).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/base/failure.h"
#include "services/screen/terminal.h"

namespace mq {

// --- key codes -------------------------------------------------------------
namespace key {
constexpr int Enter = 13, Esc = 27, PgUp = 18, PgDn = 3, Home = 1, End = 6;
constexpr int Up = 5, Down = 24, Left = 19, Right = 4, Del = 7, Ins = 22, Backspace = 8;
constexpr int CtrlLeft = 26, CtrlRight = 2, CtrlPgUp = 31, CtrlPgDn = 30;
constexpr int CtrlW = 23, CtrlY = 25, CtrlT = 20, CtrlB = 2, Tab = 9;
constexpr int F1 = 28, F2 = -1, F3 = -2, F4 = -3, F5 = -4, F6 = -5, F7 = -6, F8 = -7, F9 = -8, F10 = -9;
}  // namespace key

// --- the running procedure, for context help ---------------------------------
// Each flow opens one; the innermost names the procedure bound keys are told.
class ProcScope {
public:
    explicit ProcScope(const char* name);
    ~ProcScope();
    ProcScope(const ProcScope&) = delete;
    ProcScope& operator=(const ProcScope&) = delete;
};
std::string currentProc();  // "<startup>" outside every scope
int currentLine();
void setCurrentLine(int line);

// --- colours ---------------------------------------------------------------
// "W+/B,N/W,B,,N/BG": standard, enhanced, border, background, unselected.
// Letters N B G BG R RB GR W in either case, blanks ignored; "+" makes the
// foreground bright, "*" anywhere in a pair makes it blink. "U" reads as
// blue, "I" as inverse (black on white), "X" as blank (foreground = background);
// any other letter reads as N. A pair without a foreground reads W there,
// without a background N. A slot left empty in the string keeps its colour.
// Defaults: W/N, N/W, N, N; unselected input fields use the enhanced pair
// until an unselected pair is set.
enum class ColourSlot { Standard, Enhanced, Border, Background, Unselected };
uint8_t parseColourPair(std::string_view pair);  // "W+/B" -> 0x1F; unknown letters read as N
void setColour(std::string_view colourString);
std::string colour();  // the string last set
uint8_t colourAttr(ColourSlot slot);

// --- screen ----------------------------------------------------------------
// Writes clip at the screen edge and leave the cursor after the text. Every
// change is shown on the terminal at once unless a ScreenBatch is open.
// With setDevicePrinter(true) say() prints at that row and column instead.
void say(double row, double col, std::string_view text);  // standard colour; fractions dropped
void sayIn(double row, double col, std::string_view text, ColourSlot slot);
void sayAttr(double row, double col, std::string_view text, uint8_t attr);
void clearScreen();  // blanks in the standard colour; cursor to 0,0
void clearRect(int top, int left, int bottom, int right);
void clearRow(int row, int col = 0);  // from col to the end of the row; cursor there
// Frame: top-left, top, top-right, right, bottom-right, bottom, bottom-left,
// left; standard colour; a shorter frame draws blanks for the missing ones.
void box(int top, int left, int bottom, int right, std::string_view frame);  // 8 chars, not filled
void setAttrRect(int top, int left, int bottom, int right, uint8_t attr);     // characters kept

struct ScreenImage {
    int top = 0, left = 0, bottom = kRows - 1, right = kCols - 1;
    std::vector<Cell> cells;
};
ScreenImage saveScreen();
ScreenImage saveRect(int top, int left, int bottom, int right);
void restoreScreen(const ScreenImage& image);  // back where it was saved

void setCursor(int row, int col);
int cursorRow();
int cursorCol();
void setCursorVisible(bool visible);
bool cursorVisible();

Cell cellAt(int row, int col);  // what the screen holds, for helpers and tests
std::string rep(int ch, int count);  // count copies of one CP437 byte

// Holds the terminal update back until the outermost batch closes, so a
// screen drawn in many steps reaches the terminal as one change.
class ScreenBatch {
public:
    ScreenBatch();
    ~ScreenBatch();
    ScreenBatch(const ScreenBatch&) = delete;
    ScreenBatch& operator=(const ScreenBatch&) = delete;
};

// Back to a fresh start: blank screen, default colours and switches, empty
// type-ahead, no bindings, pending items or fields, last key 0. For tests.
void resetScreenServices();

// --- keyboard ----------------------------------------------------------------
// Raw key reading: no key bindings run. seconds < 0: take a key only if one
// waits (0 when none); 0: wait for ever; > 0: wait up to that long.
int inkey(double seconds = -1);
int lastKey();
void setLastKey(int code);
// Type-ahead: keys pushed here are read before the terminal's. keyboard()
// appends each byte of text as one key (what does not fit is dropped); an
// empty text clears the queue.
void keyboard(std::string_view text);
bool pushKey(int code);  // false when the queue (of 15 keys) is full: the key is dropped
void clearTypeahead();

// Key bindings, run from inside every wait (menu, input form, waitAnyKey);
// the wait then goes on and redraws what it owns. At most 33; binding a 34th
// fails. While a bound procedure runs, its own key is an ordinary key to the
// waits inside it (no recursion); other bound keys still work there.
using KeyProc = std::function<void(const std::string& proc, int line, const std::string& var)>;
bool setKey(int code, KeyProc proc);  // an empty proc removes the binding (and frees its entry)
KeyProc keyBinding(int code);         // empty when unbound
std::string currentReadVar();         // input field being edited, "" outside a read

// Waits for a key, running bindings; the "Press any key to continue..." wait.
int waitAnyKey();
// The acknowledgement: "Press any key to continue..." at row 24, column 0, then waitAnyKey().
int pressAnyKey();

// Mouse events from the terminal go to this handler (the keystroke
// translator); without one they are dropped.
using MouseHandler = std::function<void(const TermEvent&)>;
void setMouseHandler(MouseHandler handler);

void setBell(bool on);  // SET BELL: beep when typing runs past the end of an input field (off)
bool bellEnabled();
void setEscapeEnabled(bool on);  // SET ESCAPE: Esc ends menus and reads (on); off, Esc is ignored there
bool escapeEnabled();
// The cancel key is always off: Ctrl+C (PgDn, 3) and Ctrl+Z reach the program as keys.

// --- light-bar menu ----------------------------------------------------------
void setMessageRow(int row);  // where item messages show, from column 0 (24; negative: none)
int messageRow();
// Adds a pending item (at most 32, more are ignored) and shows it in the
// standard colour; the next menuTo() runs them.
void prompt(int row, int col, std::string_view text, std::string_view message = {});
// Runs the pending items and clears them. Returns the chosen item (1-based), 0 on Esc.
// The highlight (enhanced colour) starts on item start (1 when out of range)
// and stays on the chosen item; the highlighted item's message is written
// at the message row, column 0, in the standard colour (not cleared when an
// item has none). Up/Left, Down/Right without wrapping, Home, End; Enter,
// PgUp, PgDn, Ctrl+W choose; a key whose character is the first character of
// an item's text (letters in either case, digits and blanks as they are)
// chooses the first such item. lastKey() is the key that ended the menu.
// No pending items: returns 0 at once.
int menuTo(int start);

// --- input form ----------------------------------------------------------------
// A value an input field edits: text, or a number for number fields.
using Value = std::variant<std::string, double>;
struct Binding {
    std::function<Value()> get;
    std::function<void(const Value&)> set;
};
// Adds a pending input field and shows it. picture: "X" any character, "#" a
// digit, one per position (other picture characters accept anything); without
// a picture the field takes the width of its current value (a number is 10
// wide unless width says otherwise: pass the table field's width, e.g. 4).
// A number field takes digits, and "-" in its first position; it shows its
// value right-aligned ("****" when it does not fit); the first character
// typed at the start of a number field that has not been touched yet clears
// it, so typing replaces the value; a value is never wider than the field.
void addGet(int row, int col, std::string name, Binding binding, std::string picture = {}, int width = 0);
// Layout procedure: paints the screen (and may add fields) before each read.
// Not tied to a table: remove it with setFormat({}) when it no longer applies.
// A read inside a bound key's procedure does not run it.
using Layout = std::function<void()>;
void setFormat(Layout layout);  // empty: no layout
// Runs the layout, then edits the pending fields (those added before and
// those the layout added); they are cleared afterwards. All fields show in
// the unselected colour, the one being edited in the enhanced colour.
// Keys: characters type at the cursor (insert or overwrite), Left/Right,
// Home, End (after the last non-blank), Backspace, Del, Ins, Ctrl+Y (clear
// to the end); Enter or Down next field, Up previous (none on the first).
// Typing into the last position moves to the next field (a beep with
// setBell(true)). A field's value is stored through binding.set when the
// field is left, and only when it changed; PgUp, PgDn and Ctrl+W store the
// current field and end the read, Esc ends it without storing the current
// field (those left before keep their stored values). Leaving the last field
// ends the read too. No fields: returns false at once, lastKey() untouched.
// Returns updated(); lastKey() is the key that ended the read.
bool read();
bool updated();  // a value was stored by the last read
void clearGets();
bool insertMode();
void setInsertMode(bool on);
// SET SCOREBOARD: while a read runs, "Ins" at row 0, column 60 in insert mode (on).
void setStatusLine(bool on);
bool statusLineEnabled();

// --- memo text editor ------------------------------------------------------------
// What the editor's key handler answers for a key the editor does not use:
// leave (the text as it was), keep the edited text and leave, the editor's
// own action for the key (Ctrl+B reformats the paragraph, Ctrl+Y deletes the
// line, Ctrl+T the word, Ctrl+W keeps and leaves, Esc leaves), or ignore it.
enum class EditorAnswer { Leave, KeepAndLeave, Own, Ignore };
using EditorKeys = std::function<EditorAnswer(int key)>;
// Edits text over the rectangle in the standard colour, always inserting,
// wrapping words at the width with soft line ends (0x8D 0x0A); Enter makes a
// hard one (CR LF). The editor's keys: characters, Up, Down, Left, Right,
// Home, End (of the line), PgUp, PgDn, Backspace, Del, Enter; every other key
// goes to the handler. Code 2 is Ctrl+B here, not Ctrl+Right. Returns the key
// the handler left on; text is replaced only when the edits were kept.
int editText(int top, int left, int bottom, int right, std::string& text, const EditorKeys& keys);

// --- output --------------------------------------------------------------------
// The console is the screen at the cursor, as a teletype: a new line goes to
// column 0 of the next row, and past row 24 the screen scrolls up. To the
// printer a new line is CR LF (13, 10); bytes go out exactly as given.
void setConsole(bool on);  // SET CONSOLE (on)
bool consoleEnabled();
void setPrint(bool on);    // SET PRINT: qout/qqout also go to the printer (off)
bool printEnabled();
void setDevicePrinter(bool on);  // SET DEVICE: say() goes to the printer at its row/col (off)
bool devicePrinterEnabled();
void qout(std::string_view text = {});   // new line, then text
void qqout(std::string_view text);       // text at the current position
void eject();                            // form feed and carriage return (12, 13) to the printer
// Where the printer's bytes go: a file or device path (appended), or
// "|command" (piped). Empty: MOVIQUARIUM_PRINTER, else PRINTER.PRN in the
// program directory. A destination that cannot be written raises
// "printer error" (model "PRINT") through dispatchFailure; a true answer
// retries the bytes not yet written, false drops them. The destination is
// opened at the first byte and kept open until the print run ends (see
// PrintRunScope) or closePrinter().
void setPrinterDestination(std::string destination);
void closePrinter();
// Holds printed bytes back and hands them to the printer in blocks, so a
// print run of many lines is not one system call a line. What is held goes
// out (and a printer failure shows) when a block fills, at an eject, when
// the print or device switch goes off, and when the outermost batch closes.
class PrintBatch {
public:
    PrintBatch();
    ~PrintBatch();
    PrintBatch(const PrintBatch&) = delete;
    PrintBatch& operator=(const PrintBatch&) = delete;
};

// --- text viewer -----------------------------------------------------------------
// Memo text as lines at a width: CR LF (or LF) is a hard line end, the soft
// line end 0x8D 0x0A reads as a blank; tabs stop every 4 columns; a line
// longer than the width breaks after its last blank within it, a word longer
// than the width is cut.
std::vector<std::string> textLines(std::string_view text, int width);
int lineCount(std::string_view text, int width);

// What the viewer's key handler answers for a key the viewer does not use.
enum class ViewerAnswer { Leave, Ignore };
using ViewerKeys = std::function<ViewerAnswer(int key)>;
// Shows text read-only over the rectangle in the standard colour and waits
// (blocking) for keys: Up, Down, PgUp, PgDn, Home (first line), End (last
// page), Ctrl+PgUp and Ctrl+PgDn scroll; every other key goes to the handler.
// Returns the key the handler left on.
int viewText(int top, int left, int bottom, int right, std::string_view text, const ViewerKeys& keys);

// --- list browser -------------------------------------------------------------
// One column of rows with a heading (its text and a divider row under it) and
// a highlight bar in the enhanced colour; Up, Down, PgUp, PgDn, Ctrl+PgUp
// (first) and Ctrl+PgDn (last) move it. The rows are the caller's, counted
// when the list opens; draw() gives a row's text and colour, and is called
// for every row drawn: all rows of the page when it opens, scrolls or is
// redrawn, the row left and the row reached when the highlight moves within
// the page (the row reached alone for a move onto itself, as Ctrl+PgDn on the
// last row). The handler sees each status and each other key and answers;
// Redraw draws the rows again (after the caller changed them).
enum class BrowseStatus { Idle, AboveFirst, BelowLast, Empty, Key };
enum class BrowseAnswer { Leave, Continue, Redraw };
struct ListRow {
    std::string text;
    ColourSlot colour = ColourSlot::Standard;
};
struct ListBrowser {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::string heading;
    std::function<size_t()> count;
    std::function<ListRow(size_t row)> draw;
    // current: the highlighted row, which the handler may move.
    std::function<BrowseAnswer(BrowseStatus status, int key, size_t& current)> keys;
};
// Runs until the handler answers Leave; returns the highlighted row.
size_t browseList(const ListBrowser& list, size_t start);

// A print run: one output chosen from the outputs menu, from choosing it to
// the return to the menu (its pauses and alignment labels included). On a
// rendered destination each run is one new file named after the output;
// labels says it is printed on continuous label stock. Bytes printed outside
// any run form one run named "Print", ended by closePrinter(). A run opened
// inside another belongs to the outer one.
class PrintRunScope {
public:
    explicit PrintRunScope(std::string output, bool labels = false);
    // Finishes the file. Failing to, it raises "printer error" (model
    // "PRINT"), unless an exception is already leaving the run.
    ~PrintRunScope() noexcept(false);
    PrintRunScope(const PrintRunScope&) = delete;
    PrintRunScope& operator=(const PrintRunScope&) = delete;
};

// The destinations that render the pages rather than store the bytes
// ("pdf:DIR", "png:DIR", "text:DIR"). The renderer is a layer above the
// services, so the program installs its opener: it answers nullptr for a
// destination that is not rendered, else a job that takes the run's bytes.
// Its calls throw std::runtime_error, with a message, when the output cannot
// be written.
class RenderedPrintJob {
public:
    virtual ~RenderedPrintJob() = default;  // without finish(): the partial output is removed
    virtual void write(std::string_view bytes) = 0;
    virtual void finish() = 0;
};
using RenderedPrintOpener = std::function<std::unique_ptr<RenderedPrintJob>(
    const std::string& destination, const std::string& output, bool labels)>;
void setRenderedPrintOpener(RenderedPrintOpener opener);

// --- guards for procedures that visit from inside another screen -------------
// F1, F10, a print pause or a sub-screen opens one of these and changes what
// it likes; the destructor puts everything back, on every way out,
// exceptions included.

// The screen modes: the screen image (all of it, or the rectangle given),
// cursor place and visibility, colour string, insert mode, the console,
// print, device, bell, Esc and status-line switches, and the menu message row.
class ScreenModesGuard {
public:
    ScreenModesGuard();
    ScreenModesGuard(int top, int left, int bottom, int right);
    ~ScreenModesGuard();
    ScreenModesGuard(const ScreenModesGuard&) = delete;
    ScreenModesGuard& operator=(const ScreenModesGuard&) = delete;
    const ScreenImage& image() const { return image_; }

private:
    ScreenImage image_;
    int row_, col_;
    bool visible_;
    std::string colour_;
    bool insert_, console_, print_, device_, bell_, escape_, status_;
    int messageRow_;
};

// A set of keys (for example F1 to F10) saved and unbound for the guard's
// life, then bound again as they were.
class KeyBindingsGuard {
public:
    explicit KeyBindingsGuard(std::vector<int> keys);
    ~KeyBindingsGuard();
    KeyBindingsGuard(const KeyBindingsGuard&) = delete;
    KeyBindingsGuard& operator=(const KeyBindingsGuard&) = delete;

private:
    std::vector<std::pair<int, KeyProc>> saved_;
};
// F1 to F10, the keys the program binds.
std::vector<int> functionKeys();

// --- clock and system ----------------------------------------------------------
struct Date {
    int year = 1990, month = 1, day = 1;
    auto operator<=>(const Date&) const = default;
};
Date today();
double secondsOfDay();  // 0 to 86399.99
// Test seam: replaces the clock; empty restores the system clock.
struct ClockReading {
    Date date;
    double seconds = 0;
};
void setClock(std::function<ClockReading()> clock);
void sleepSeconds(double seconds);  // real pause; a no-op under a test clock
void tone(double frequency, double ticks);  // 18.2 ticks a second
// Runs with the terminal handed over (suspended) and redraws after.
int runCommand(const std::string& commandLine);  // through /bin/sh; exit status, -1 when it could not run
// Hands the terminal to the user's command shell ($SHELL, else /bin/sh; when
// $SHELL cannot be started, /bin/sh) until it ends, then redraws. The prompt
// is written the DOS way ("$_" new line, "$P" current directory, "$G" ">",
// "$L" "<", "$B" "|", "$Q" "=", "$$" "$") and set in the shell's own terms;
// bash, zsh and POSIX shells also take EXIT as exit. False when no shell
// could be started.
bool shellOut(const std::string& prompt);
[[noreturn]] void endRun(int exitCode = 0);      // throws EndRun

}  // namespace mq
