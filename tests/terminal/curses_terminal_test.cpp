// The ncurses back end on a pseudo-terminal: bytes typed on the terminal side
// come back as the program's keys, and what the back end draws is read from it.
#include "platform/terminal/curses_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/screen.h"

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
                    TypedCase{"CtrlLeft", "\033[1;5D", key::CtrlLeft}, TypedCase{"CtrlRight", "\033[1;5C", key::CtrlRight},
                    TypedCase{"CtrlPgUp", "\033[5;5~", key::CtrlPgUp}, TypedCase{"CtrlPgDn", "\033[6;5~", key::CtrlPgDn},
                    TypedCase{"Enter", "\r", key::Enter}, TypedCase{"Backspace", "\x7f", key::Backspace},
                    TypedCase{"CtrlC", "\x03", 3}, TypedCase{"CtrlZ", "\x1a", 26}, TypedCase{"CtrlS", "\x13", 19},
                    TypedCase{"EscAlone", "\033", key::Esc}, TypedCase{"Letter", "q", 'q'},
                    TypedCase{"EAcute", "\xC3\xA9", 130}, TypedCase{"PoundSign", "\xC2\xA3", 156},
                    TypedCase{"EuroIsIgnored", "\xE2\x82\xAC" "x", 'x'}),
    [](const testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

TEST_F(CursesOnPty, ReportsAMouseAndTranslatesItsReports) {
    EXPECT_TRUE(term->mousePresent());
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

TEST_F(CursesOnPty, HandsTheTerminalToAChildAndRedrawsEverythingAfter) {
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

class KilledBy : public testing::TestWithParam<int> {};

TEST_P(KilledBy, TheTerminalIsRestoredBeforeTheProgramEnds) {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    Pty pty;
    ASSERT_TRUE(pty.ok());
    pid_t child = fork();
    if (child == 0) {
        auto term = makeCursesTerminal(pty.out(), pty.in(), "xterm-256color");
        term->present(boxScreen(), 0, 0, false);
        raise(GetParam());
        _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    std::string shown = pty.drain();
    EXPECT_NE(shown.find("\033[?1003l"), std::string::npos);  // pointer tracking off
    EXPECT_NE(shown.find("\033[?1049l"), std::string::npos);  // the shell's screen back
    EXPECT_TRUE(pty.cooked());                                // line editing and echo back
}

INSTANTIATE_TEST_SUITE_P(Terminal, KilledBy, testing::Values(SIGTERM, SIGHUP, SIGINT), [](const auto& info) {
    return std::string(info.param == SIGTERM ? "Sigterm" : info.param == SIGHUP ? "Sighup" : "Sigint");
});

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
