// The real program on a real terminal (tmux, 80 x 25): first run with drive
// C, the main menu, Esc, and the terminal given back in a sane state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "shell/program_files.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {

namespace fs = std::filesystem;

class Tmux {
public:
    Tmux() : socket_("mqshell" + std::to_string(getpid())) {}
    ~Tmux() { run("kill-server"); }
    std::string run(const std::string& args) const {
        return shellOutput("tmux -L " + socket_ + " -f /dev/null " + args);
    }
    std::string screen() const { return run("capture-pane -p -t mq"); }
    // Waits (up to a generous limit) until the pane shows the text.
    bool waitFor(const std::string& text) const {
        for (int i = 0; i < 300; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    void keys(const std::string& names) const { run("send-keys -t mq " + names); }

private:
    std::string socket_;
};

// The program in its program directory, then its exit status and the
// terminal's line editing and echo as the shell finds them.
std::string programThenTerminalModes(const fs::path& program, const fs::path& home) {
    return "cd " + home.string() + " && env -u MOVIQUARIUM_DRIVE_C MOVIQUARIUM_HOME=" + home.string() +
           " TERM=xterm-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 " + program.string() +
           "; echo EXIT=$?; stty -a | tr -s \" ;\" \"\\n\\n\" | grep -xE -- \"-?(echo|icanon)\" "
           "| tr \"\\n\" \" \"; echo STTY; sleep 600";
}

// Line editing and echo are back on, the program's screen gone.
void expectSaneAfter(const std::string& after) {
    EXPECT_NE(after.find("EXIT=0"), std::string::npos) << after;
    EXPECT_NE(after.find("icanon "), std::string::npos) << after;
    EXPECT_NE(after.find("echo "), std::string::npos) << after;
    EXPECT_EQ(after.find("-icanon"), std::string::npos) << after;
    EXPECT_EQ(after.find("-echo "), std::string::npos) << after;
}

TEST(RealTerminal, FirstRunMenuAndExitLeaveTheTerminalSane) {
    if (shellOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    const fs::path program = fs::path(MQ_BUILD_DIR) / "moviquarium";
    if (!fs::exists(program)) GTEST_SKIP() << "the program is not built";
    TempDir home;
    ASSERT_TRUE(writeProgramFiles(home.path()));

    Tmux tmux;
    tmux.run("new-session -d -s mq -x 80 -y 25 '" + programThenTerminalModes(program, home.path()) + "'");

    ASSERT_TRUE(tmux.waitFor("Press any key to continue...")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("M  O  V  I  Q  U  A  R  I  U  M"), std::string::npos);
    tmux.keys("Space");
    ASSERT_TRUE(tmux.waitFor("}Default SetUp{")) << tmux.screen();
    tmux.keys("Enter Enter Enter Enter Enter Enter Enter C NPage");
    ASSERT_TRUE(tmux.waitFor("}Moviquarium{")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Add A New Video To Data File"), std::string::npos);
    EXPECT_TRUE(fs::exists(home.path() / "VIDEO.dat"));
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("STTY")) << tmux.screen();
    const std::string after = tmux.screen();
    expectSaneAfter(after);
    EXPECT_EQ(after.find("}Moviquarium{"), std::string::npos) << after;
}

// 80 x 24, the size most terminals open at (tmux does not follow the
// window-size request): the notice in whole words, and Esc ends the run.
TEST(RealTerminal, OneRowShortShowsTheNoticeAndEscEndsTheRunCleanly) {
    if (shellOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    const fs::path program = fs::path(MQ_BUILD_DIR) / "moviquarium";
    if (!fs::exists(program)) GTEST_SKIP() << "the program is not built";
    TempDir home;
    ASSERT_TRUE(writeProgramFiles(home.path()));

    Tmux tmux;
    tmux.run("new-session -d -s mq -x 80 -y 24 '" + programThenTerminalModes(program, home.path()) + "'");
    ASSERT_TRUE(tmux.waitFor("Please enlarge it, or press Esc to end.")) << tmux.screen();
    const std::string notice = tmux.screen();
    EXPECT_EQ(notice.rfind("Moviquarium needs a terminal of at least 80 x 25; this one is 80 x 24.\n", 0), 0u)
        << notice;
    EXPECT_EQ(notice.find("Press any key to continue..."), std::string::npos) << notice;  // nothing drawn blind
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("STTY")) << tmux.screen();
    const std::string after = tmux.screen();
    expectSaneAfter(after);
    EXPECT_EQ(after.find("enlarge"), std::string::npos) << after;  // the program's screen is gone
    EXPECT_FALSE(fs::exists(home.path() / "VIDEO.dat"));
}

}  // namespace
}  // namespace mq::test
