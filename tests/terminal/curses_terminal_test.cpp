// The ncurses back end on a pseudo-terminal: bytes typed on the terminal side
// come back as the program's keys, and what the back end draws is read from it.
#include "platform/terminal/curses_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/base/failure.h"
#include "services/screen.h"
#include "support/child_process.h"
#include "support/ending_signals.h"
#include "support/temp_dir.h"

namespace mq {
namespace {

class Pty {
public:
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        resize(25, 80);
        int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave < 0) return;
        out_ = fdopen(slave, "w");
        in_ = fdopen(dup(slave), "r");
    }
    ~Pty() {
        if (out_) fclose(out_);
        if (in_) fclose(in_);
        if (master_ >= 0) close(master_);
    }
    bool ok() const { return out_ && in_; }
    void closeMaster() {
        close(master_);
        master_ = -1;
    }
    bool cooked() const {
        termios t{};
        return tcgetattr(fileno(out_), &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
    }
    FILE* out() const { return out_; }
    // Bytes typed on the terminal side that nobody read, as a program in raw
    // mode (a shell's line editor) would see them.
    bool hasInput() const {
        termios t{};
        tcgetattr(fileno(in_), &t);
        termios raw = t;
        cfmakeraw(&raw);
        tcsetattr(fileno(in_), TCSANOW, &raw);
        pollfd p{fileno(in_), POLLIN, 0};
        const bool waiting = ::poll(&p, 1, 100) > 0;
        tcsetattr(fileno(in_), TCSANOW, &t);
        return waiting;
    }
    FILE* in() const { return in_; }

    void type(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    // Everything the back end wrote so far.
    std::string drain() {
        std::string got;
        pollfd p{master_, POLLIN, 0};
        char buf[4096];
        while (::poll(&p, 1, 200) > 0) {
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }

private:
    int master_ = -1;
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
};

class CursesOnPty : public testing::Test {
protected:
    void SetUp() override {
        unsetenv("LINES");
        unsetenv("COLUMNS");
        ASSERT_TRUE(pty.ok());
        term = makeCursesTerminal(pty.out(), pty.in(), "xterm-256color");
        pty.drain();
    }
    void TearDown() override {
        term.reset();
        pty.drain();
    }
    TermEvent next() { return term->poll(2000); }

    Pty pty;
    std::unique_ptr<Terminal> term;
};

Cells boxScreen() {
    Cells cells{};
    const std::string frame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
    for (int i = 0; i < 8; ++i) cells[i] = {static_cast<uint8_t>(frame[i]), 0x1F};
    return cells;
}

struct TypedCase {
    const char* name;
    std::string bytes;
    int key;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedOnTheTerminal : public CursesOnPty, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedOnTheTerminal, ReachesTheProgramAsItsKey) {
    pty.type(GetParam().bytes);
    TermEvent e = next();
    EXPECT_EQ(e.kind, TermEvent::Key);
    EXPECT_EQ(e.key, GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, TypedOnTheTerminal,
    testing::Values(TypedCase{"Up", "\033OA", key::Up}, TypedCase{"Down", "\033OB", key::Down},
                    TypedCase{"Right", "\033OC", key::Right}, TypedCase{"Left", "\033OD", key::Left},
                    TypedCase{"Home", "\033OH", key::Home}, TypedCase{"End", "\033OF", key::End},
                    // terminals that ignore the keypad mode send these
                    TypedCase{"UpPlain", "\033[A", key::Up}, TypedCase{"DownPlain", "\033[B", key::Down},
                    TypedCase{"RightPlain", "\033[C", key::Right}, TypedCase{"LeftPlain", "\033[D", key::Left},
                    TypedCase{"HomePlain", "\033[H", key::Home}, TypedCase{"EndPlain", "\033[F", key::End},
                    TypedCase{"HomeVt", "\033[1~", key::Home}, TypedCase{"EndVt", "\033[4~", key::End},
                    TypedCase{"PgUp", "\033[5~", key::PgUp}, TypedCase{"PgDn", "\033[6~", key::PgDn},
                    TypedCase{"Ins", "\033[2~", key::Ins}, TypedCase{"Del", "\033[3~", key::Del},
                    TypedCase{"F1", "\033OP", key::F1}, TypedCase{"F2", "\033OQ", key::F2},
                    TypedCase{"F5", "\033[15~", key::F5}, TypedCase{"F10", "\033[21~", key::F10},
                    // PuTTY (TERM=xterm) and xterm's VT220 keyboard send F1 to F4 so
                    TypedCase{"F1Vt220", "\033[11~", key::F1}, TypedCase{"F2Vt220", "\033[12~", key::F2},
                    TypedCase{"F3Vt220", "\033[13~", key::F3}, TypedCase{"F4Vt220", "\033[14~", key::F4},
                    TypedCase{"CtrlLeft", "\033[1;5D", key::CtrlLeft}, TypedCase{"CtrlRight", "\033[1;5C", key::CtrlRight},
                    TypedCase{"CtrlPgUp", "\033[5;5~", key::CtrlPgUp}, TypedCase{"CtrlPgDn", "\033[6;5~", key::CtrlPgDn},
                    TypedCase{"Enter", "\r", key::Enter}, TypedCase{"Backspace", "\x7f", key::Backspace},
                    TypedCase{"CtrlC", "\x03", 3}, TypedCase{"CtrlZ", "\x1a", 26}, TypedCase{"CtrlS", "\x13", 19},
                    TypedCase{"EscAlone", "\033", key::Esc}, TypedCase{"Letter", "q", 'q'},
                    // Alt+letter comes as Esc and the letter at once: ignored.
                    TypedCase{"AltCIsNoEsc", "\033c" "x", 'x'}, TypedCase{"AltShiftQIsNoEsc", "\033Q" "x", 'x'},
                    TypedCase{"AltEAcuteIsNoEsc", "\033\xC3\xA9" "x", 'x'}, TypedCase{"EscThenUp", "\033\033[A", key::Esc},
                    TypedCase{"EscTwiceQuickly", "\033\033", key::Esc}, TypedCase{"EscThenEnter", "\033\r", key::Esc},
                    TypedCase{"EAcute", "\xC3\xA9", 130}, TypedCase{"PoundSign", "\xC2\xA3", 156},
                    TypedCase{"EuroIsIgnored", "\xE2\x82\xAC" "x", 'x'}),
    [](const testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

TEST_F(CursesOnPty, ReportsAMouseAndTranslatesItsReports) {
    EXPECT_TRUE(term->mousePresent());
    term->setMouseReporting(true);
    pty.type("\033[<0;10;5M");  // left press at column 10, row 5
    EXPECT_EQ(next().kind, TermEvent::MouseLeft);
    pty.type("\033[<0;10;5m\033[<2;10;5M");
    EXPECT_EQ(next().kind, TermEvent::MouseRight);
    pty.type("\033[<2;10;5m\033[<1;10;5M");
    EXPECT_EQ(next().kind, TermEvent::MouseMiddle);
    pty.type("\033[<1;10;5m\033[<35;13;5M");  // three cells right
    TermEvent right = next();
    EXPECT_EQ(right.kind, TermEvent::MouseMove);
    EXPECT_EQ(right.dx, 3);
    EXPECT_EQ(right.dy, 0);
    pty.type("\033[<35;13;4M");  // one cell up: two motion events
    for (int i = 0; i < 2; ++i) {
        TermEvent up = next();
        EXPECT_EQ(up.kind, TermEvent::MouseMove);
        EXPECT_EQ(up.dx, 0);
        EXPECT_EQ(up.dy, -1);
    }
    EXPECT_EQ(term->poll(0).kind, TermEvent::None);
}

// Reports that reach the back end together (typed here at once, as they come
// while the program is busy or over a slow line) give every press and move
// in order; a press held while the pointer moves (a drag) is motion, a
// second click is one more press, the wheel and the side buttons are nothing.
struct ReportCase {
    const char* name;
    std::string reports;
    std::vector<TermEvent::Kind> events;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class MouseReports : public CursesOnPty, public testing::WithParamInterface<ReportCase> {};

TEST_P(MouseReports, GiveTheirEventsInOrder) {
    term->setMouseReporting(true);
    pty.type("\033[<35;10;5M");  // the pointer is at column 10, row 5
    pty.type(GetParam().reports);
    std::vector<TermEvent::Kind> got;
    for (TermEvent e = term->poll(300); e.kind != TermEvent::None; e = term->poll(300)) got.push_back(e.kind);
    EXPECT_EQ(got, GetParam().events);
}

constexpr TermEvent::Kind kLeft = TermEvent::MouseLeft, kMove = TermEvent::MouseMove;

INSTANTIATE_TEST_SUITE_P(
    Terminal, MouseReports,
    testing::Values(ReportCase{"ClickIsOnePress", "\033[<0;10;5M\033[<0;10;5m", {kLeft}},
                    ReportCase{"ButtonsInTurn", "\033[<0;10;5M\033[<0;10;5m\033[<2;10;5M\033[<2;10;5m\033[<1;10;5M\033[<1;10;5m",
                               {kLeft, TermEvent::MouseRight, TermEvent::MouseMiddle}},
                    ReportCase{"MovesThenAClick", "\033[<35;11;5M\033[<35;12;5M\033[<35;13;5M\033[<0;13;5M\033[<0;13;5m", {kMove, kMove, kMove, kLeft}},
                    ReportCase{"DragIsMotion", "\033[<0;10;5M\033[<32;11;5M\033[<32;12;5M\033[<0;12;5m", {kLeft, kMove, kMove}},
                    ReportCase{"RightDragIsMotion", "\033[<2;10;5M\033[<34;11;5M\033[<2;11;5m", {TermEvent::MouseRight, kMove}},
                    ReportCase{"DoubleClickIsTwoPresses", "\033[<0;10;5M\033[<0;10;5m\033[<0;10;5M\033[<0;10;5m", {kLeft, kLeft}},
                    ReportCase{"WheelUpIsNothing", "\033[<64;10;5M", {}},
                    ReportCase{"WheelDownIsNothing", "\033[<65;10;5M", {}},
                    ReportCase{"WheelWithShiftIsNothing", "\033[<68;10;5M\033[<69;10;5M", {}},
                    // a sideways swipe on a touchpad, the back and forward buttons
                    ReportCase{"WheelSidewaysIsNothing", "\033[<66;10;5M\033[<67;10;5M", {}},
                    ReportCase{"SideButtonsAreNothing", "\033[<128;10;5M\033[<128;10;5m\033[<129;10;5M\033[<129;10;5m", {}},
                    ReportCase{"ACutReportIsDropped", "\033[<0;10", {}},
                    ReportCase{"ReleaseAloneIsNothing", "\033[<0;10;5m", {}}),
    [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// Terminals whose description has the X10 form of the reports (tmux, screen):
// ESC [ M and three bytes, each plus 32.
TEST(X10Reports, GivePressesAndMotionAndNothingForTheWheel) {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    Pty pty;
    ASSERT_TRUE(pty.ok());
    auto term = makeCursesTerminal(pty.out(), pty.in(), "tmux-256color");
    ASSERT_TRUE(term->mousePresent());
    term->setMouseReporting(true);
    auto report = [](int button, int col, int row) {
        return std::string("\033[M") + char(32 + button) + char(32 + col) + char(32 + row);
    };
    pty.type(report(35, 10, 5) + report(0, 10, 5) + report(3, 10, 5) + report(66, 10, 5) + report(129, 10, 5) +
             report(35, 13, 5) + report(2, 13, 5) + report(3, 13, 5) + "k");
    std::vector<TermEvent::Kind> got;
    TermEvent e;
    for (e = term->poll(2000); e.kind != TermEvent::Key && e.kind != TermEvent::None; e = term->poll(2000)) got.push_back(e.kind);
    EXPECT_EQ(got, (std::vector<TermEvent::Kind>{TermEvent::MouseLeft, TermEvent::MouseMove, TermEvent::MouseRight}));
    EXPECT_EQ(e.key, 'k');
}

// Until something turns reports into keys the terminal keeps its own text
// selection; reports on their way when they are switched off, or when the
// terminal is given back, are dropped instead of reaching the shell.
TEST_F(CursesOnPty, MouseReportsAreOnOnlyWhileAskedForAndLeaveNothingBehind) {
    pty.drain();
    EXPECT_TRUE(term->mousePresent());
    term->setMouseReporting(true);
    EXPECT_NE(pty.drain().find("\033[?1003h"), std::string::npos);
    pty.type("\033[<0;10;5m");  // a button release
    term->setMouseReporting(false);
    EXPECT_NE(pty.drain().find("\033[?1003l"), std::string::npos);
    pty.type("k");
    EXPECT_EQ(next().key, 'k');
    term->setMouseReporting(true);
    pty.type("\033[<0;10;5M\033[<0;10;5m");
    term.reset();
    EXPECT_FALSE(pty.hasInput());
}

TEST(CursesStart, MouseReportsStayOffUntilAskedFor) {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    Pty pty;
    ASSERT_TRUE(pty.ok());
    auto term = makeCursesTerminal(pty.out(), pty.in(), "xterm-256color");
    term->present(boxScreen(), 0, 0, false);
    const std::string shown = pty.drain();
    EXPECT_EQ(shown.find("\033[?1003h"), std::string::npos);
    // ncurses looks for its mouse by switching reports on: they are off again.
    const size_t on = shown.rfind("\033[?1006;1000h");
    EXPECT_TRUE(on == std::string::npos || shown.find("\033[?1006;1000l", on) != std::string::npos) << shown;
}

TEST_F(CursesOnPty, HandsTheTerminalToAChildAndRedrawsEverythingAfter) {
    term->setMouseReporting(true);
    term->present(boxScreen(), 0, 0, false);
    pty.drain();
    term->suspend();
    EXPECT_NE(pty.drain().find("\033[?1003l"), std::string::npos);  // pointer tracking off
    EXPECT_TRUE(pty.cooked());
    term->resume();
    std::string back = pty.drain();
    EXPECT_NE(back.find("\033[?1003h"), std::string::npos);
    EXPECT_NE(back.find("\u2554\u2550\u2557"), std::string::npos);
}

// A screen that hid the cursor gives the terminal back with the cursor shown,
// whether the run ends, a child gets the terminal, or the notice of a too
// small terminal is up.
TEST_F(CursesOnPty, TheCursorIsShownAgainWhenTheTerminalIsGivenBack) {
    term->present(boxScreen(), 0, 0, false);
    EXPECT_NE(pty.drain().find("\033[?25l"), std::string::npos);
    term->suspend();
    EXPECT_NE(pty.drain().find("\033[?25h"), std::string::npos);
    term->resume();
    EXPECT_NE(pty.drain().find("\033[?25l"), std::string::npos);
    pty.resize(20, 70);
    raise(SIGWINCH);
    EXPECT_EQ(term->poll(300).kind, TermEvent::None);
    pty.drain();
    term.reset();
    EXPECT_NE(pty.drain().find("\033[?25h"), std::string::npos);
}

TEST_F(CursesOnPty, ATimeoutWithoutKeysGivesNothing) { EXPECT_EQ(term->poll(50).kind, TermEvent::None); }


TEST_F(CursesOnPty, ShowsCodePage437AsUnicode) {
    Cells cells{};
    for (int ch = 0; ch < 256; ++ch) cells[ch] = {static_cast<uint8_t>(ch), 0x07};
    term->present(cells, 0, 0, false);
    std::string shown = pty.drain();
    for (const char* glyph : {"\u263A", "\u2640", "\u25BC", "\u2302", "\u00E9", "\u2591", "\u2551", "\u2554",
                              "\u2588", "\u03B1", "\u221E", "\u25A0"})
        EXPECT_NE(shown.find(glyph), std::string::npos) << glyph;
}

// A box closing at the last row and column: the bottom-right corner, the one
// cell a terminal cannot write without scrolling, is drawn too.
TEST_F(CursesOnPty, DrawsTheLastCellOfTheScreen) {
    Cells cells{};
    cells[24 * 80 + 78] = {0xCD, 0x1F};
    cells[24 * 80 + 79] = {0xBC, 0x1F};
    cells[23 * 80 + 79] = {0xBA, 0x1F};
    term->present(cells, 0, 0, false);
    const std::string shown = pty.drain();
    EXPECT_NE(shown.find("\u2550"), std::string::npos);
    EXPECT_NE(shown.find("\u255D"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\u2551"), std::string::npos);
}

TEST_F(CursesOnPty, RedrawsOnlyWhatChanged) {
    Cells cells = boxScreen();
    term->present(cells, 0, 0, false);
    EXPECT_NE(pty.drain().find("\u2554\u2550\u2557"), std::string::npos);
    term->present(cells, 0, 0, false);
    EXPECT_EQ(pty.drain(), "");
    cells[24 * 80 + 40] = {'Z', 0x4E};
    term->present(cells, 0, 0, false);
    std::string update = pty.drain();
    EXPECT_NE(update.find('Z'), std::string::npos);
    EXPECT_EQ(update.find("\u2554"), std::string::npos);
    EXPECT_LT(update.size(), 100u) << update;  // the whole screen would be thousands
}

TEST_F(CursesOnPty, ASmallTerminalShowsAMessageUntilItIsEnlarged) {
    term->present(boxScreen(), 0, 0, false);
    pty.drain();
    pty.resize(20, 70);
    raise(SIGWINCH);
    EXPECT_EQ(term->poll(300).kind, TermEvent::None);
    std::string message = pty.drain();
    pty.type("a");
    EXPECT_EQ(term->poll(300).kind, TermEvent::None);  // typed blind: dropped
    EXPECT_NE(message.find("70 x 20"), std::string::npos) << message;
    EXPECT_NE(message.find("enlarge"), std::string::npos);
    term->present(boxScreen(), 0, 0, false);  // drawing waits for the room
    EXPECT_EQ(pty.drain().find("\u2554"), std::string::npos);
    pty.resize(30, 100);
    raise(SIGWINCH);
    EXPECT_EQ(term->poll(300).kind, TermEvent::None);
    pty.type("b");
    EXPECT_EQ(next().key, 'b');
    EXPECT_NE(pty.drain().find("\u2554\u2550\u2557"), std::string::npos);
}

// An 80 x 24 terminal (the usual default): the terminal is asked once to
// grow, and Esc or Ctrl+C on the notice end the run.
struct OnTheNotice {
    const char* name;
    std::string bytes;
};
class OneRowShort : public testing::TestWithParam<OnTheNotice> {};

TEST_P(OneRowShort, AsksOnceToGrowAndTheKeyEndsTheRun) {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    Pty pty;
    ASSERT_TRUE(pty.ok());
    pty.resize(24, 80);
    auto term = makeCursesTerminal(pty.out(), pty.in(), "xterm-256color");
    const std::string shown = pty.drain();
    EXPECT_NE(shown.find("\033[8;25;80t"), std::string::npos);
    EXPECT_NE(shown.find("Please enlarge it, or press Esc to end."), std::string::npos) << shown;
    raise(SIGWINCH);  // still 80 x 24: no second request
    EXPECT_EQ(term->poll(100).kind, TermEvent::None);
    EXPECT_EQ(pty.drain().find("\033[8;"), std::string::npos);
    pty.type(GetParam().bytes);
    EXPECT_THROW(term->poll(2000), EndRun);
    term.reset();
    EXPECT_TRUE(pty.cooked());
}

INSTANTIATE_TEST_SUITE_P(Terminal, OneRowShort,
                         testing::Values(OnTheNotice{"Esc", "\033"}, OnTheNotice{"CtrlC", "\x03"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal the screen cannot be drawn on is refused before anything is
// drawn, with a message that names what is wrong, and stays as it was.
struct UnusableCase {
    const char* name;
    const char* termType;  // nullptr: TERM unset
    const char* said;
};
void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }
class UnusableTerminal : public testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableTerminal, IsRefusedByNameAndLeftAsItWas) {
    unsetenv("TERM");
    Pty pty;
    ASSERT_TRUE(pty.ok());
    std::string said;
    try {
        makeCursesTerminal(pty.out(), pty.in(), GetParam().termType);
    } catch (const std::runtime_error& e) {
        said = e.what();
    }
    EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
    EXPECT_EQ(pty.drain().find("\u2554"), std::string::npos);
    EXPECT_TRUE(pty.cooked());
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, UnusableTerminal,
    testing::Values(UnusableCase{"WithoutCursorMovement", "dumb", "\"dumb\" cannot move the cursor"},
                    UnusableCase{"OfAnUnknownType", "no-such-terminal", "terminal type \"no-such-terminal\" is not known"},
                    UnusableCase{"WithoutTERM", nullptr, "TERM is not set"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever the locale says, the screen is drawn in UTF-8, typed accented
// letters arrive as their code page 437 bytes, and the letter rules stay the
// program's own. Turkish is the language whose rules differ: i upper-cases to
// a dotted capital that is no single byte, so the C library's toupper (help
// keys, keywords, field names) would leave it as it is.
struct LocaleCase {
    const char* name;
    const char* lcAll;  // nullptr: LC_ALL and LANG unset
    const char* made;   // a locale made here for the test, or nullptr
};
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }
class UnderTheLocale : public testing::TestWithParam<LocaleCase> {
protected:
    void TearDown() override {
        unsetenv("LC_ALL");
        unsetenv("LOCPATH");
        setlocale(LC_ALL, "C");
    }
    test::TempDir locales;
};

TEST_P(UnderTheLocale, TheScreenIsUtf8AndTheLetterRulesThePrograms) {
    const LocaleCase& c = GetParam();
    if (c.made) {
        if (test::shellOutput("command -v localedef").empty() ||
            !std::filesystem::exists(std::string("/usr/share/i18n/locales/") + c.made))
            GTEST_SKIP() << "the locale " << c.made << " cannot be made here";
        test::shellOutput("localedef -i " + std::string(c.made) + " -f UTF-8 " +
                          (locales.path() / c.lcAll).string() + " 2>&1");
        setenv("LOCPATH", locales.path().c_str(), 1);
    }
    unsetenv("LANG");
    if (c.lcAll) setenv("LC_ALL", c.lcAll, 1);
    else unsetenv("LC_ALL");
    unsetenv("LINES");
    unsetenv("COLUMNS");
    Pty pty;
    ASSERT_TRUE(pty.ok());
    auto term = makeCursesTerminal(pty.out(), pty.in(), "xterm-256color");
    term->present(boxScreen(), 0, 0, false);
    EXPECT_NE(pty.drain().find("\u2554\u2550\u2557"), std::string::npos);
    pty.type("\xC3\xA9");  // é
    EXPECT_EQ(term->poll(2000).key, 130);
    const std::string upper = {static_cast<char>(std::toupper('t')), static_cast<char>(std::toupper('i'))};
    EXPECT_EQ(upper, "TI");
}

INSTANTIATE_TEST_SUITE_P(Terminal, UnderTheLocale,
                         testing::Values(LocaleCase{"Unset", nullptr, nullptr}, LocaleCase{"C", "C", nullptr},
                                         LocaleCase{"Posix", "POSIX", nullptr},
                                         LocaleCase{"Turkish", "tr_TR.UTF-8", "tr_TR"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each signal that would end the program: the terminal is given back, then
// the signal ends the process as its default action does.
class KilledBy : public testing::TestWithParam<test::EndingSignal> {};

TEST_P(KilledBy, TheTerminalIsRestoredBeforeTheProgramEnds) {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    Pty pty;
    ASSERT_TRUE(pty.ok());
    pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        auto term = makeCursesTerminal(pty.out(), pty.in(), "xterm-256color");
        term->setMouseReporting(true);
        term->present(boxScreen(), 0, 0, false);
        raise(GetParam().number);
        _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().number) << status;
    std::string shown = pty.drain();
    EXPECT_NE(shown.find("\033[?1003l"), std::string::npos);  // pointer tracking off
    EXPECT_NE(shown.find("\033[?1049l"), std::string::npos);  // the shell's screen back
    EXPECT_NE(shown.find("\033[?25h"), std::string::npos);    // the hidden cursor shown
    EXPECT_TRUE(pty.cooked());                                // line editing and echo back
}

// Named "Sigterm", "Sigusr1", ...
INSTANTIATE_TEST_SUITE_P(Terminal, KilledBy, testing::ValuesIn(test::endingSignals()), [](const auto& info) {
    std::string name = "Sig";
    for (char c : info.param.name) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
});

// A job-control stop (SIGTSTP) gives the terminal back as the shell had it;
// on SIGCONT the screen is drawn again and pointer tracking is on again,
// before any key is typed.
TEST(Stopped, GivesTheTerminalBackAndTakesItAgainWithPointerTracking) {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    Pty pty;
    ASSERT_TRUE(pty.ok());
    pid_t child = fork();
    if (child == 0) {
        alarm(20);
        // A process group of its own, whose parent is in the session: a stop
        // signal to an orphaned group (as the test runner may make this one)
        // would be discarded.
        setpgid(0, 0);
        auto term = makeCursesTerminal(pty.out(), pty.in(), "xterm-256color");
        term->setMouseReporting(true);
        term->present(boxScreen(), 0, 0, false);
        while (term->poll(-1).key != 'q') {
        }
        term.reset();
        _exit(0);
    }
    for (int i = 0; i < 50 && pty.drain().find("\033[?1003h") == std::string::npos; ++i) {
    }
    kill(child, SIGTSTP);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    EXPECT_TRUE(WIFSTOPPED(status)) << status;
    EXPECT_NE(pty.drain().find("\033[?1003l"), std::string::npos);
    EXPECT_TRUE(pty.cooked());
    kill(child, SIGCONT);
    std::string back;
    for (int i = 0; i < 20 && back.find("\033[?1003h") == std::string::npos; ++i) back += pty.drain();
    EXPECT_NE(back.find("\033[?1003h"), std::string::npos) << back;
    EXPECT_NE(back.find("\u2554\u2550\u2557"), std::string::npos) << back;
    EXPECT_FALSE(pty.cooked());
    pty.type("q");
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(HungUp, AWaitOnALostTerminalEndsAsOnAHangUp) {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    Pty pty;
    ASSERT_TRUE(pty.ok());
    pid_t child = fork();
    if (child == 0) {
        alarm(20);  // a spinning wait ends by the alarm instead
        pty.closeMaster();  // the parent's copy alone keeps the line up
        auto term = makeCursesTerminal(pty.out(), pty.in(), "xterm-256color");
        term->poll(-1);
        _exit(99);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pty.closeMaster();  // hang up
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
}

}  // namespace
}  // namespace mq
