#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "screen_fixture.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {

using ClockAndSystem = ScreenTest;

TEST_F(ClockAndSystem, TestClockReplacesTheSystemClock) {
    setClock([] { return ClockReading{{1980, 1, 1}, 86399.5}; });
    EXPECT_EQ(today(), (Date{1980, 1, 1}));
    EXPECT_EQ(secondsOfDay(), 86399.5);
    sleepSeconds(30);  // no pause under a test clock
    setClock({});
    EXPECT_GE(today(), (Date{2000, 1, 1}));
    EXPECT_GE(secondsOfDay(), 0);
    EXPECT_LT(secondsOfDay(), 86400);
}

TEST_F(ClockAndSystem, TonesGoToTheTerminal) {
    tone(434, 0.0125);
    tone(132, 1);
    ASSERT_EQ(term().tones().size(), 2u);
    EXPECT_EQ(term().tones()[0].frequency, 434);
    EXPECT_EQ(term().tones()[0].ticks, 0.0125);
    EXPECT_EQ(term().tones()[1].frequency, 132);
}

TEST_F(ClockAndSystem, RunCommandHandsTheTerminalOverAndGivesTheExitStatus) {
    say(0, 0, "screen");
    EXPECT_EQ(runCommand("exit 3"), 3);
    EXPECT_EQ(runCommand("true"), 0);
    EXPECT_EQ(term().suspends(), 2);
    EXPECT_EQ(term().text(0, 0, 6), "screen");
}

// A POSIX shell: the DOS prompt codes in its terms in PS1, and the start-up
// file named by ENV makes EXIT end the shell.
TEST_F(ClockAndSystem, ShellOutRunsTheShellWithThePrompt) {
    TempDir dir;
    const std::string script = dir.file("shell.sh"), out = dir.file("out");
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s|' \"$PS1\" > '" << out << "'\n. \"$ENV\"\nEXIT 5\necho after >> '" << out
          << "'\n";
    }
    std::system(("chmod +x '" + script + "'").c_str());
    const char* old = std::getenv("SHELL");
    const std::string saved = old ? old : "";
    setenv("SHELL", script.c_str(), 1);
    const bool started = shellOut("Type EXIT to return$_$p$g 100%$$");
    if (old) setenv("SHELL", saved.c_str(), 1);
    else unsetenv("SHELL");
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_TRUE(started);
    EXPECT_EQ(got.str(), "Type EXIT to return\n${PWD}> 100%\\$|");
    EXPECT_EQ(term().suspends(), 1);
}

TEST_F(ClockAndSystem, EndRunThrowsEndRun) {
    try {
        endRun(4);
        FAIL();
    } catch (const EndRun& e) {
        EXPECT_EQ(e.exitCode, 4);
    }
}

}  // namespace
}  // namespace mq::test
