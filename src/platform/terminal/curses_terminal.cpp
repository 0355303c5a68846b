#include "platform/terminal/curses_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/colour_mapping.h"
#include "services/base/fatal_signal.h"
#include "platform/terminal/console_tone.h"
#include "platform/terminal/cp437_unicode.h"
#include "platform/terminal/curses_api.h"
#include "platform/terminal/enlarge_notice.h"
#include "platform/terminal/input_translation.h"
#include "platform/terminal/screen_diff.h"
#include "services/base/failure.h"

namespace mq {

namespace {

// ncurses asks xterm-like terminals for clicks only; pointer motion without a
// button needs any-motion tracking, switched on after ncurses' own setting.
constexpr char kAnyMotionOn[] = "\033[?1003h";
// Every xterm report off at once, without waiting for ncurses' own switch.
constexpr char kReportsOff[] = "\033[?1003l\033[?1000l";
// Presses and releases only, no clicks: asked for clicks, ncurses folds a
// press and its release that arrive together into one click.
constexpr mmask_t kMouseEvents = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                                 BUTTON3_PRESSED | BUTTON3_RELEASED | REPORT_MOUSE_POSITION;

// Every signal whose default action on Linux ends the program, which would
// leave the terminal raw: those that terminate and those that dump core,
// the real-time signals too. SIGKILL cannot be caught; SIGTSTP has its own.
const std::vector<int>& endingSignals() {
    static const std::vector<int> signals = [] {
        std::vector<int> all = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,   SIGFPE,
                                SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,  SIGSYS};
        for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) all.push_back(sig);
        return all;
    }();
    return signals;
}

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "utf8") == 0);
}

// ncursesw needs UTF-8 characters; nothing else of the user's language is
// taken. C.UTF-8 comes first: the program's letter rules (a to z, the C
// library's toupper) must not follow a language's own, where Turkish keeps i
// from becoming I.
void requireUtf8Locale() {
    if (setlocale(LC_CTYPE, "C.UTF-8") && localeIsUtf8()) return;
    if (setlocale(LC_CTYPE, "") && localeIsUtf8()) return;
    throw std::runtime_error("Moviquarium needs a UTF-8 locale (for example LANG=C.UTF-8)");
}

bool validString(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

// The key code ncurses gives a Ctrl combination: from the terminal
// description, else the xterm sequence, which is then taught to ncurses.
int extendedKey(const char* capability, const char* xtermSequence, int privateCode) {
    const char* seq = tigetstr(capability);
    if (!validString(seq)) seq = xtermSequence;
    int code = key_defined(seq);
    if (code > 0) return code;
    if (code == 0 && define_key(seq, privateCode) == OK) return privateCode;
    return 0;  // clashes with another key's prefix: not available
}

// Cursor and editing keys as terminals send them outside keypad mode, for
// those that ignore it, and F1 to F4 in the VT220 form that PuTTY sends
// while calling itself xterm; ncurses knows only the terminal description's form.
void acceptOtherKeyForms() {
    constexpr struct {
        const char* sequence;
        int code;
    } plain[] = {{"\033[A", KEY_UP},   {"\033[B", KEY_DOWN}, {"\033[C", KEY_RIGHT}, {"\033[D", KEY_LEFT},
                 {"\033[H", KEY_HOME}, {"\033[F", KEY_END},  {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END},
                 {"\033OA", KEY_UP},   {"\033OB", KEY_DOWN}, {"\033OC", KEY_RIGHT}, {"\033OD", KEY_LEFT},
                 {"\033OH", KEY_HOME}, {"\033OF", KEY_END},
                 {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)}};
    for (const auto& key : plain)
        if (key_defined(key.sequence) == 0) define_key(key.sequence, key.code);
}

constexpr int kPrivate = 0x7F00;  // far above ncurses' own codes
constexpr int kMouseReportKey = kPrivate + 0x10;

ExtendedKeys resolveExtendedKeys() {
    return {extendedKey("kLFT5", "\033[1;5D", kPrivate + 0), extendedKey("kRIT5", "\033[1;5C", kPrivate + 1),
            extendedKey("kPRV5", "\033[5;5~", kPrivate + 2), extendedKey("kNXT5", "\033[6;5~", kPrivate + 3)};
}

class CursesTerminal;
std::atomic<CursesTerminal*> g_active{nullptr};

class CursesTerminal : public Terminal {
public:
    CursesTerminal(FILE* out, FILE* in, const char* termType) : out_(out), in_(in) {
        requireUtf8Locale();
        const std::string type = termType ? termType : getenv("TERM") ? getenv("TERM") : "";
        if (type.empty())
            throw std::runtime_error("TERM is not set; it names the terminal's type (for example TERM=xterm-256color)");
        screen_ = newterm(type.c_str(), out, in);
        if (!screen_) throw std::runtime_error("the terminal type \"" + type + "\" is not known here (no terminfo entry)");
        set_term(screen_);
        refuseWithoutCursorMovement(type);
        inCurses_ = true;
        raw();  // Ctrl+C, Ctrl+Z and Ctrl+S reach the program as keys
        noecho();
        nonl();  // Enter reads as 13
        keypad(stdscr, TRUE);
        meta(stdscr, TRUE);
        intrflush(stdscr, FALSE);
        set_escdelay(25);  // Esc alone answers at once
        if (has_colors()) start_color();
        prepareCells();
        acceptOtherKeyForms();
        extended_ = resolveExtendedKeys();
        startMouse();
        takeExitPaths();
        fitToTerminal();
    }

    ~CursesTerminal() override {
        for (size_t i = 0; i < previous_.size(); ++i) sigaction(endingSignals()[i], &previous_[i], nullptr);
        sigaction(SIGTSTP, &previousStop_, nullptr);
        leaveCurses();
        g_active = nullptr;
        delscreen(screen_);
    }

    // Puts the terminal back as the shell had it; safe inside a signal handler
    // as far as ncurses allows, and more than once. dropReports: see
    // stopReports().
    void leaveCurses(bool dropReports = true) {
        if (!inCurses_) return;
        inCurses_ = false;
        if (reporting_) stopReports(dropReports);
        endwin();
    }

    void present(const Cells& cells, int cursorRow, int cursorCol, bool cursorVisible) override {
        takeBackAfterStop();
        wanted_ = cells;
        cursorRow_ = cursorRow;
        cursorCol_ = cursorCol;
        cursorVisible_ = cursorVisible;
        if (!inCurses_ || tooSmall_) return;
        draw(shownValid_ ? changedRuns(shown_, wanted_) : wholeScreen());
    }

    TermEvent poll(int timeoutMs) override {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
        for (;;) {
            if (!pending_.empty()) {
                TermEvent e = pending_.front();
                pending_.pop_front();
                return e;
            }
            takeBackAfterStop();
            int wait = -1;
            if (timeoutMs >= 0) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                wait = left > 0 ? static_cast<int>(left) : 0;
            }
            wtimeout(stdscr, wait);
            wint_t ch = 0;
            errno = 0;
            int got = wget_wch(stdscr, &ch);
            // A wait for ever that fails for another reason than a signal has
            // lost its terminal: end as on a hang-up instead of spinning.
            if (got == ERR && wait < 0 && errno != EINTR) raise(SIGHUP);
            if (got == KEY_CODE_YES) {
                if (auto e = functionKey(static_cast<int>(ch))) return *e;
            } else if (got == OK) {
                if (ch == 27 && altKeyFollows()) continue;
                // The notice of a too small terminal has one way out: Esc
                // or Ctrl+C end the run, which gives the terminal back.
                if (tooSmall_ && (ch == 27 || ch == 3)) throw EndRun{0};
                if (auto k = typedKey(static_cast<char32_t>(ch)); k && !tooSmall_) return {TermEvent::Key, *k};
            }
            if (wait == 0) return {};
        }
    }

    void tone(double frequency, double ticks) override {
        const int ms = ticks > 0 ? static_cast<int>(ticks * 1000.0 / 18.2 + 0.5) : 0;
        if (frequency >= 20 && !consoleTone(fileno(out_), frequency, ms)) beep();  // below 20 Hz: a silent pause
        // A tone lasts its time, as on the PC speaker, so sequences keep their rhythm.
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    bool mousePresent() override { return mouse_; }

    void suspend() override {
        if (!inCurses_) return;
        def_prog_mode();
        leaveCurses();
    }

    void resume() override {
        if (inCurses_) return;
        reset_prog_mode();
        inCurses_ = true;
        followWindowSize();
        fitToTerminal();
        if (reporting_) startReports();
        lastX_ = lastY_ = -1;
    }

    // A job-control stop (SIGTSTP, from kill or a shell): the terminal goes
    // back as for a child process, and the process stops. Runs inside the
    // signal handler; the terminal is taken back by the next wait or drawing,
    // which the continued process reaches at once: a wait for a key is
    // interrupted, as the handler does not restart it.
    void stopForJobControl() {
        const int savedErrno = errno;
        const bool wasIn = inCurses_;
        // Keys typed for the shell right after the stop stay for it: a stop
        // comes from outside, not from a mouse click here.
        if (wasIn) {
            def_prog_mode();
            leaveCurses(false);
        }
        stopUntilContinued();
        if (wasIn) stoppedAway_ = true;
        errno = savedErrno;
    }

    void setMouseReporting(bool on) override {
        if (!mouse_ || on == reporting_) return;
        reporting_ = on;
        if (on) startReports();
        else stopReports();
    }

private:
    // A terminal that cannot place the cursor (TERM=dumb, a printing
    // terminal) would get the screen as a stream of lines: it is refused
    // before anything is drawn.
    void refuseWithoutCursorMovement(const std::string& type) {
        if (validString(tigetstr("cup"))) return;
        endwin();
        delscreen(screen_);
        throw std::runtime_error("the terminal \"" + type + "\" cannot move the cursor; Moviquarium needs one that can"
                                 " (for example TERM=xterm-256color)");
    }

    void prepareCells() {
        depth_ = colourDepth(has_colors(), COLORS, COLOR_PAIRS);
        std::array<bool, 256> pairReady{};  // a pair number is at most 128 here
        for (int a = 0; a < 256; ++a) {
            TextStyle s = textStyle(static_cast<uint8_t>(a), depth_, COLOR_PAIRS);
            attrs_[a] = (s.bold ? A_BOLD : A_NORMAL) | (s.blink ? A_BLINK : A_NORMAL) | (s.reverse ? A_REVERSE : A_NORMAL);
            pairs_[a] = s.pair;
            if (depth_ != ColourDepth::None && s.pair > 0 && !pairReady[s.pair]) {
                init_pair(s.pair, s.fg, s.bg);
                pairReady[s.pair] = true;
            }
            glyphs_[a] = static_cast<wchar_t>(cp437CodePoint(static_cast<uint8_t>(a)));
        }
    }

    // Finds out whether there is a mouse; reporting waits for
    // setMouseReporting().
    void startMouse() {
        mouseinterval(0);  // presses at once, no click detection
        mousemask(kMouseEvents, nullptr);  // ncurses finds its mouse only when asked for events
        mouse_ = has_mouse();
        mousemask(0, nullptr);
        const char* kmous = tigetstr("kmous");
        anyMotion_ = mouse_ && validString(kmous) && strncmp(kmous, "\033[", 2) == 0;
        // ncurses reads the sideways wheel (buttons 6 and 7) and the side
        // buttons (8 and up) of xterm reports as presses of the right, left
        // and middle buttons: Esc from a swipe on a touchpad. The reports are
        // read here instead.
        const bool sgr = anyMotion_ && strcmp(kmous, "\033[<") == 0, x10 = anyMotion_ && strcmp(kmous, "\033[M") == 0;
        if ((sgr || x10) && define_key(kmous, kMouseReportKey) == OK) ownReports_ = sgr ? Sgr : X10;
    }

    void startReports() {
        mousemask(kMouseEvents, nullptr);
        wrefresh(stdscr);  // sends ncurses' mouse setting before ours
        if (anyMotion_) emit(kAnyMotionOn);
    }

    // Reports already on their way (the release of the button that ended
    // the program, say) would reach whatever reads the terminal next, the
    // shell among them: unless told otherwise, they are read and dropped
    // until the line is quiet.
    // Also called from the signal handlers, so it keeps to plain calls.
    void stopReports(bool dropPending = true) {
        if (anyMotion_) emit(kReportsOff);
        if (dropPending) {
            const int fd = fileno(in_);
            pollfd p{fd, POLLIN, 0};
            char dropped[256];
            for (int i = 0; i < 20 && ::poll(&p, 1, 50) > 0; ++i)
                if (::read(fd, dropped, sizeof dropped) <= 0) break;
            tcflush(fd, TCIFLUSH);
        }
        if (inCurses_) {
            mousemask(0, nullptr);
            flushinp();
        }
    }

    // ncurses' own stop handler brings back only its own mouse setting, not
    // pointer motion: after a stop and "fg" the mouse would move nothing.
    // The interrupted wait left a read error in ncurses' input queue, which
    // would end the next wait as a lost terminal: the queue is emptied, as
    // ncurses' own handler does, keys typed while stopped with it.
    void takeBackAfterStop() {
        if (!stoppedAway_) return;
        stoppedAway_ = false;
        resume();
        flushinp();
    }

    void takeExitPaths() {
        g_active = this;
        static bool registered = false;
        if (!registered) {
            std::atexit([] {
                if (auto* t = g_active.load()) t->leaveCurses();
            });
            registered = true;
        }
        struct sigaction sa {};
        sa.sa_handler = [](int sig) {
            if (auto* t = g_active.load()) t->leaveCurses();
            runFatalSignalCleanups();
            signal(sig, SIG_DFL);
            raise(sig);
        };
        sigemptyset(&sa.sa_mask);
        previous_.resize(endingSignals().size());
        for (size_t i = 0; i < endingSignals().size(); ++i) sigaction(endingSignals()[i], &sa, &previous_[i]);
        struct sigaction stop {};
        stop.sa_handler = [](int) {
            if (auto* t = g_active.load()) t->stopForJobControl();
        };
        sigemptyset(&stop.sa_mask);  // no SA_RESTART: see stopForJobControl()
        sigaction(SIGTSTP, &stop, &previousStop_);
    }

    void emit(const char* sequence) {
        ssize_t ignored = ::write(fileno(out_), sequence, strlen(sequence));
        (void)ignored;  // nothing to do about a terminal that went away
    }

    // Terminals send Alt+key as Esc and the key's character together, and
    // ncurses gives Esc alone only after its short wait: so a character
    // already there after Esc makes one Alt key, which the program has no
    // use for. Both are dropped, so Alt+C is not a cancel followed by "c".
    // Esc twice in quick succession, or Esc and then a function or control
    // key, stay keys of their own.
    bool altKeyFollows() {
        wtimeout(stdscr, 0);
        wint_t next = 0;
        const int got = wget_wch(stdscr, &next);
        if (got == ERR) return false;
        if (got == KEY_CODE_YES) {
            ungetch(static_cast<int>(next));
            return false;
        }
        if (next < ' ' || next == 0x7F) {
            unget_wch(static_cast<wchar_t>(next));
            return false;
        }
        return true;
    }

    std::optional<TermEvent> functionKey(int code) {
        if (code == KEY_RESIZE) {
            fitToTerminal();
            return std::nullopt;
        }
        if (code == KEY_MOUSE) return mouseReports();
        if (code == kMouseReportKey) return xtermReport();
        if (tooSmall_) return std::nullopt;  // keys typed blind are dropped
        if (auto k = programKey(code, extended_)) return TermEvent{TermEvent::Key, *k};
        return std::nullopt;
    }

    // ncurses gathers the reports that arrive together (a click while the
    // program was busy, or over a slow line) under one KEY_MOUSE and hands
    // them out newest first: every one is taken, oldest first.
    std::optional<TermEvent> mouseReports() {
        std::vector<MEVENT> together;
        for (MEVENT ev{}; getmouse(&ev) == OK; ev = MEVENT{}) together.push_back(ev);
        for (auto ev = together.rbegin(); ev != together.rend(); ++ev) queueReport(meaning(ev->bstate), ev->x, ev->y);
        return nextPending();
    }

    static ReportMeaning meaning(mmask_t bstate) {
        if (bstate & BUTTON1_PRESSED) return ReportMeaning::Left;
        if (bstate & BUTTON3_PRESSED) return ReportMeaning::Right;
        if (bstate & BUTTON2_PRESSED) return ReportMeaning::Middle;
        return bstate & REPORT_MOUSE_POSITION ? ReportMeaning::Motion : ReportMeaning::Nothing;
    }

    // The rest of an xterm report after its introducer: "b;x;yM" (or "m" for
    // a release) in the SGR form, three bytes (each plus 32) in the X10 form.
    // A report cut short is dropped.
    std::optional<TermEvent> xtermReport() {
        int field[3] = {0, 0, 0};
        bool release = false;
        if (ownReports_ == Sgr) {
            int n = 0;
            for (int got = 0;; ++got) {
                const int c = reportByte();
                if (c == 'M' || c == 'm') {
                    release = c == 'm';
                    break;
                }
                if (got == 16 || (c != ';' && (c < '0' || c > '9'))) return std::nullopt;
                if (c == ';' && ++n == 3) return std::nullopt;
                if (c != ';') field[n] = std::min(field[n] * 10 + (c - '0'), 9999);
            }
        } else {
            for (int& f : field) {
                const int c = reportByte();
                if (c < 32 || c > 255) return std::nullopt;
                f = c - 32;
            }
        }
        queueReport(reportMeaning(field[0], release), field[1], field[2]);
        return nextPending();
    }

    int reportByte() {
        wtimeout(stdscr, 100);  // a report comes whole; a line may split it
        return wgetch(stdscr);
    }

    void queueReport(ReportMeaning meaning, int x, int y) {
        const int dx = lastX_ < 0 ? 0 : x - lastX_, dy = lastY_ < 0 ? 0 : y - lastY_;
        lastX_ = x;
        lastY_ = y;
        if (tooSmall_) return;
        switch (meaning) {
        case ReportMeaning::Left: return pending_.push_back({TermEvent::MouseLeft});
        case ReportMeaning::Right: return pending_.push_back({TermEvent::MouseRight});
        case ReportMeaning::Middle: return pending_.push_back({TermEvent::MouseMiddle});
        case ReportMeaning::Motion:
            if (dx == 0 && dy == 0) return;
            for (int i = 0; i < motionEvents(dx, dy); ++i) pending_.push_back({TermEvent::MouseMove, 0, dx, dy});
            return;
        case ReportMeaning::Nothing: return;
        }
    }

    std::optional<TermEvent> nextPending() {
        if (pending_.empty()) return std::nullopt;
        TermEvent e = pending_.front();
        pending_.pop_front();
        return e;
    }

    // A size change while the terminal was handed away reaches ncurses only
    // through SIGWINCH, which it may have missed.
    void followWindowSize() {
        winsize ws{};
        if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
            (ws.ws_row != LINES || ws.ws_col != COLS))
            resize_term(ws.ws_row, ws.ws_col);
    }

    // The whole screen again: after a resize, a shell, or a too small terminal.
    void fitToTerminal() {
        int rows = 0, cols = 0;
        getmaxyx(stdscr, rows, cols);
        tooSmall_ = rows < kRows || cols < kCols;
        werase(stdscr);
        clearok(curscr, TRUE);
        if (tooSmall_) {
            showEnlargeMessage(rows, cols);
            return;
        }
        draw(wholeScreen());
    }

    void showEnlargeMessage(int rows, int cols) {
        // Terminals that follow the xterm window-size request grow at once;
        // asked only once, so a user who shrinks the window again is not
        // overruled.
        if (!resizeRequested_) {
            emit(resizeRequest(rows, cols).c_str());
            resizeRequested_ = true;
        }
        wattr_set(stdscr, A_NORMAL, 0, nullptr);
        const std::vector<std::string> lines = enlargeNotice(rows, cols);
        for (size_t i = 0; i < lines.size(); ++i) mvwaddstr(stdscr, static_cast<int>(i), 0, lines[i].c_str());
        curs_set(0);
        wrefresh(stdscr);
        shownValid_ = false;
        cursorShown_ = -1;
    }

    void draw(const std::vector<CellRun>& runs) {
        for (const CellRun& run : runs)
            for (int c = run.col; c < run.col + run.length; ++c) putCell(run.row, c, wanted_[run.row * kCols + c]);
        shown_ = wanted_;
        shownValid_ = true;
        int visible = cursorVisible_ ? 1 : 0;
        if (visible != cursorShown_) {
            curs_set(visible);
            cursorShown_ = visible;
        }
        wmove(stdscr, clampTo(cursorRow_, kRows), clampTo(cursorCol_, kCols));
        wrefresh(stdscr);
    }

    static int clampTo(int v, int n) { return v < 0 ? 0 : v >= n ? n - 1 : v; }

    void putCell(int row, int col, Cell cell) {
        const wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
        cchar_t cc;
        setcchar(&cc, text, attrs_[cell.attr], pairs_[cell.attr], nullptr);
        mvwadd_wch(stdscr, row, col, &cc);  // the last cell of the screen answers ERR but is drawn
    }

    FILE* out_;
    FILE* in_;
    SCREEN* screen_ = nullptr;
    volatile sig_atomic_t inCurses_ = false;
    volatile sig_atomic_t stoppedAway_ = false;  // stopped by SIGTSTP, not taken back yet
    std::vector<struct sigaction> previous_;  // of endingSignals(), as they were before
    struct sigaction previousStop_ {};

    ColourDepth depth_ = ColourDepth::None;
    std::array<attr_t, 256> attrs_{};
    std::array<short, 256> pairs_{};
    std::array<wchar_t, 256> glyphs_{};

    Cells wanted_{}, shown_{};
    bool shownValid_ = false, tooSmall_ = false, resizeRequested_ = false;
    int cursorRow_ = 0, cursorCol_ = 0, cursorShown_ = -1;
    bool cursorVisible_ = true;

    ExtendedKeys extended_;
    bool mouse_ = false, anyMotion_ = false, reporting_ = false;
    enum { Ncurses, Sgr, X10 } ownReports_ = Ncurses;  // who reads the reports
    int lastX_ = -1, lastY_ = -1;
    std::deque<TermEvent> pending_;
};

}  // namespace

}  // namespace mq

// ncurses keeps a cache of parsed terminal strings until the process ends,
// and the pre-screen of a newterm() that failed for good; the leak checker
// of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:tsearch\nleak:new_prescr\n"; }

namespace mq {

std::unique_ptr<Terminal> makeCursesTerminal(FILE* out, FILE* in, const char* termType) {
    return std::make_unique<CursesTerminal>(out, in, termType);
}

}  // namespace mq
