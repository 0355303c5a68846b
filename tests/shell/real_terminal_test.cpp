// The real program on a real terminal (tmux, 80 x 25): first run with drive
// C, the main menu, Esc, and the terminal given back in a sane state.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/program_files.h"
#include "support/child_process.h"
#include "support/tmux.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {

namespace fs = std::filesystem;

TEST(RealTerminal, FirstRunMenuAndExitLeaveTheTerminalSane) {
    if (!Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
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
    tmux.start(command);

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

}  // namespace
}  // namespace mq::test
