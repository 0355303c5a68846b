// The real program on a real terminal (tmux, 80 x 25): first run with drive
// C, the main menu, Esc, and the terminal given back in a sane state; and the
// installed program started elsewhere with a home directory of its own.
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

TEST(RealTerminal, FirstRunMenuAndExitLeaveTheTerminalSane) {
    if (shellOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    const fs::path program = fs::path(MQ_BUILD_DIR) / "moviquarium";
    if (!fs::exists(program)) GTEST_SKIP() << "the program is not built";
    TempDir home;
    ASSERT_TRUE(writeProgramFiles(home.path()));

    Tmux tmux;
    const std::string command = "cd " + home.path().string() + " && env -u MOVIQUARIUM_DRIVE_C MOVIQUARIUM_HOME=" +
                                home.path().string() + " TERM=xterm-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 " +
                                program.string() +
                                "; echo EXIT=$?; stty -a | tr -s \" ;\" \"\\n\\n\" | grep -xE -- \"-?(echo|icanon)\" "
                                "| tr \"\\n\" \" \"; echo STTY; sleep 600";
    tmux.run("new-session -d -s mq -x 80 -y 25 '" + command + "'");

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
    EXPECT_NE(after.find("EXIT=0"), std::string::npos) << after;
    // Line editing and echo are back on.
    EXPECT_NE(after.find("icanon "), std::string::npos) << after;
    EXPECT_NE(after.find("echo "), std::string::npos) << after;
    EXPECT_EQ(after.find("-icanon"), std::string::npos) << after;
    EXPECT_EQ(after.find("-echo "), std::string::npos) << after;
    EXPECT_EQ(after.find("}Moviquarium{"), std::string::npos) << after;
}

TEST(InstalledProgram, StartedAnywhereWithAFreshHomeMakesItsDirectoryAndRunsTheFirstSetUp) {
    if (shellOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    if (!fs::exists(fs::path(MQ_BUILD_DIR) / "moviquarium")) GTEST_SKIP() << "the program is not built";
    TempDir root;
    const fs::path prefix = root.path() / "prefix", home = root.path() / "home";
    const ChildRun install = runChild({MQ_CMAKE, "--install", MQ_BUILD_DIR, "--prefix", prefix.string()}, root.path());
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    for (const char* file : {"bin/moviquarium", "bin/moviquarium-dbf", "share/moviquarium/COLOUR.SET",
                             "share/moviquarium/PRINT.SET", "share/moviquarium/NEWUSER.DAT",
                             "share/man/man1/moviquarium.1", "share/doc/moviquarium/LICENSE"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    fs::create_directories(home);
    const fs::path data = home / ".local" / "share" / "moviquarium";

    Tmux tmux;
    // From the root directory, with nothing of the program's in the environment.
    const std::string command = "cd / && env -u MOVIQUARIUM_HOME -u XDG_DATA_HOME -u MOVIQUARIUM_DRIVE_C "
                                "-u MOVIQUARIUM_PRINTER HOME=" + home.string() +
                                " TERM=xterm-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 " +
                                (prefix / "bin" / "moviquarium").string() + "; echo EXIT=$?; sleep 600";
    tmux.run("new-session -d -s mq -x 80 -y 25 '" + command + "'");

    ASSERT_TRUE(tmux.waitFor("Press any key to continue...")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("M  O  V  I  Q  U  A  R  I  U  M"), std::string::npos);
    for (const char* file : {"COLOUR.SET", "PRINT.SET", "NEWUSER.DAT"}) EXPECT_TRUE(fs::exists(data / file)) << file;
    tmux.keys("Space");
    ASSERT_TRUE(tmux.waitFor("}Default SetUp{")) << tmux.screen();
    tmux.keys("Enter Enter Enter Enter Enter Enter Enter C NPage");
    ASSERT_TRUE(tmux.waitFor("}Moviquarium{")) << tmux.screen();
    EXPECT_TRUE(fs::exists(data / "VIDEO.dat"));
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("EXIT=")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("EXIT=0"), std::string::npos) << tmux.screen();
}

}  // namespace
}  // namespace mq::test
