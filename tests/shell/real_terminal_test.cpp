// The real program on a real terminal (tmux, 80 x 25): first run, help,
// find and the shell, the installed program started elsewhere; a second copy
// on one catalogue; a kill at each write of an add and of Ghost Buster, and of
// the installed program's first start; fatal and stop signals, with the
// terminal given back sane, also while the shell runs.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "help/help_seed.h"
#include "services/table.h"
#include "shell/program_files.h"
#include "support/child_process.h"
#include "support/ending_signals.h"
#include "support/tmux.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {

namespace fs = std::filesystem;

// Starts the program in a fresh program directory on a tmux pane of 80 x 25
// (or as many rows as given); when it ends, the pane shows its exit code and
// the terminal's line discipline, then "STTY".
// extraEnv: more NAME=value settings for the program, each followed by a blank;
// again: the program directory of an earlier run, kept as that run left it.
void startProgram(const Tmux& tmux, const TempDir& home, const std::string& extraEnv = "", int rows = 25,
                  bool again = false) {
    const fs::path program = fs::path(MQ_BUILD_DIR) / "moviquarium";
    if (!again) {
        ASSERT_TRUE(writeProgramFiles(home.path()));
    }
    const std::string command = "cd " + home.path().string() + " && env -u MOVIQUARIUM_DRIVE_C MOVIQUARIUM_HOME=" +
                                home.path().string() + " " + extraEnv +
                                "TERM=xterm-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 " +
                                program.string() +
                                "; echo EXIT=$?; stty -a | tr -s \" ;\" \"\\n\\n\" | grep -xE -- \"-?(echo|icanon)\" "
                                "| tr \"\\n\" \" \"; echo STTY; sleep 600";
    tmux.start(command, rows);
}

// The program started from an interactive bash, whose job control the stop
// tests need, its process id written to pid; extraEnv goes before TERM.
void startUnderBash(const Tmux& tmux, const fs::path& home, const fs::path& pid, const std::string& extraEnv = "") {
    const fs::path program = fs::path(MQ_BUILD_DIR) / "moviquarium";
    tmux.run("new-session -d -s mq -x 80 -y 25 'bash --norc --noprofile'");
    tmux.keys("'cd " + home.string() + " && sh -c \"echo \\$\\$ > " + pid.string() +
              "; exec env -u MOVIQUARIUM_DRIVE_C MOVIQUARIUM_HOME=" + home.string() + " " + extraEnv +
              "TERM=xterm-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 " + program.string() + "\"' Enter");
}

// The title page, then the set-up screen of a first run with drive C.
void firstRunToMenu(const Tmux& tmux) {
    ASSERT_TRUE(tmux.waitFor("Press any key to continue...")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("M  O  V  I  Q  U  A  R  I  U  M"), std::string::npos);
    tmux.keys("Space");
    ASSERT_TRUE(tmux.waitFor("}Default SetUp{")) << tmux.screen();
    tmux.keys("Enter Enter Enter Enter Enter Enter Enter C NPage");
    ASSERT_TRUE(tmux.waitFor("}Moviquarium{")) << tmux.screen();
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool runnable(std::string& why) {
    if (!Tmux::installed()) why = "tmux is not installed";
    else if (!fs::exists(fs::path(MQ_BUILD_DIR) / "moviquarium")) why = "the program is not built";
    return why.empty();
}

// One run of the real program: a fresh program directory and a tmux server
// of its own; skipped, saying why, where tmux or the program is missing.
class RealTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!runnable(why)) GTEST_SKIP() << why;
    }
    // The run has ended with exit code 0, line editing and echo back on, and
    // nothing of the program's screen (gone) left on the pane.
    void endedCleanly(const std::string& gone) const {
        ASSERT_TRUE(tmux.waitFor("STTY")) << tmux.screen();
        const std::string after = tmux.screen();
        EXPECT_NE(after.find("EXIT=0"), std::string::npos) << after;
        EXPECT_NE(after.find("icanon "), std::string::npos) << after;
        EXPECT_NE(after.find("echo "), std::string::npos) << after;
        EXPECT_EQ(after.find("-icanon"), std::string::npos) << after;
        EXPECT_EQ(after.find("-echo "), std::string::npos) << after;
        EXPECT_EQ(after.find(gone), std::string::npos) << after;
    }
    TempDir home;
    Tmux tmux;
};

TEST_F(RealTerminal, FirstRunMenuAndExitLeaveTheTerminalSane) {
    ASSERT_NO_FATAL_FAILURE(startProgram(tmux, home));
    ASSERT_NO_FATAL_FAILURE(firstRunToMenu(tmux));
    EXPECT_NE(tmux.screen().find("Add A New Video To Data File"), std::string::npos);
    EXPECT_TRUE(fs::exists(home.path() / "VIDEO.dat"));
    tmux.keys("Escape");
    ASSERT_NO_FATAL_FAILURE(endedCleanly("}Moviquarium{"));
}

// The program in a tmux session of its own, started in a program directory
// (with the data drive D when given); the exit code is shown when it ends.
void startCopy(const Tmux& tmux, const std::string& session, const fs::path& home, const fs::path& driveD = {}) {
    const fs::path program = fs::path(MQ_BUILD_DIR) / "moviquarium";
    const std::string drive = driveD.empty() ? "" : " MOVIQUARIUM_DRIVE_D=" + driveD.string();
    const std::string command = "cd " + home.string() + " && env -u MOVIQUARIUM_DRIVE_C MOVIQUARIUM_HOME=" +
                                home.string() + drive +
                                " TERM=xterm-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 " + program.string() +
                                "; echo EXIT=$?; sleep 600";
    tmux.run("new-session -d -s " + session + " -x 80 -y 25 '" + command + "'");
}

// Two copies on one catalogue: the second is stopped before anything could
// be typed into it, the first goes on.
struct SecondCopyCase {
    const char* name;
    bool sharedProgramDirectory;
};
class SecondCopy : public ::testing::TestWithParam<SecondCopyCase> {};

TEST_P(SecondCopy, IsToldTheCatalogueIsInUseAndTheFirstGoesOn) {
    std::string why;
    if (!runnable(why)) GTEST_SKIP() << why;
    TempDir dir;
    const fs::path first = dir.path() / "first", second = dir.path() / "second", drive = dir.path() / "drive-D";
    for (const auto& d : {first, second, drive}) fs::create_directories(d);
    ASSERT_TRUE(writeProgramFiles(first));
    ASSERT_TRUE(writeProgramFiles(second));
    const fs::path secondHome = GetParam().sharedProgramDirectory ? first : second;

    Tmux tmux;
    startCopy(tmux, "mq", first, drive);
    ASSERT_TRUE(tmux.waitFor("Press any key to continue...")) << tmux.screen();
    tmux.keys("Space");
    ASSERT_TRUE(tmux.waitFor("}Default SetUp{")) << tmux.screen();
    tmux.keys("Enter Enter Enter Enter Enter Enter Enter D NPage");
    ASSERT_TRUE(tmux.waitFor("}Moviquarium{")) << tmux.screen();

    if (!GetParam().sharedProgramDirectory) {
        // The second program directory uses the same catalogue on drive D.
        TableSettings settings;
        WorkArea colours(1, settings);
        ASSERT_TRUE(colours.use((second / "COLOUR.SET").string()));
        ASSERT_TRUE(colours.replace("DAT", std::string("D")));
    }
    startCopy(tmux, "second", secondHome, drive);
    if (!GetParam().sharedProgramDirectory) {
        ASSERT_TRUE(tmux.waitFor("Press any key to continue...", "second")) << tmux.screen("second");
        tmux.keys("Space", "second");
    }
    ASSERT_TRUE(tmux.waitFor("The Catalogue Is In Use By Another Copy Of Moviquarium!", "second"))
        << tmux.screen("second");
    EXPECT_EQ(tmux.screen("second").find("}Moviquarium{"), std::string::npos);
    tmux.keys("A", "second");
    ASSERT_TRUE(tmux.waitFor("EXIT=1", "second")) << tmux.screen("second");

    // The first copy adds a video and leaves as usual.
    tmux.keys("A");
    ASSERT_TRUE(tmux.waitFor("}Add{")) << tmux.screen();
    tmux.keys("7 Enter A l i e n NPage");
    ASSERT_TRUE(tmux.waitFor("Another?")) << tmux.screen();
    tmux.keys("N");
    ASSERT_TRUE(tmux.waitFor("Titles:      1")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("EXIT=0")) << tmux.screen();
    EXPECT_EQ(shellOutput("/usr/bin/python3 -c \"import dbfread; print([r['TITLE'].strip() for r in dbfread.DBF('" +
                          (drive / "VIDEO.dat").string() + "')])\""),
              "['Alien']\n");
}

INSTANTIATE_TEST_SUITE_P(Copies, SecondCopy,
                         ::testing::Values(SecondCopyCase{"SameProgramDirectory", true},
                                           SecondCopyCase{"SameCatalogueOnDriveD", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program killed (SIGKILL, by strace) at each call of one kind in turn
// while it stores something, then started again: its own start-up finds
// table, index and title count agreeing, with every video stored before
// still there.
std::string liveTitles(const fs::path& table) {
    return shellOutput("/usr/bin/python3 -c \"import dbfread; print(sorted(r['TITLE'].strip() for r in "
                       "dbfread.DBF('" + table.string() + "')))\"");
}

struct KilledCase {
    const char* name;
    const char* syscall;
    bool ghost;  // the catalogue also holds a video without a title
    std::vector<std::pair<const char*, const char*>> steps;  // wait for this, then type that
    // What the next start may find: the live titles as dbfread lists them,
    // and the count the menu shows with them.
    std::vector<std::pair<std::string, const char*>> outcomes;
};

const std::vector<std::pair<const char*, const char*>> kAddAlien = {
    {"Press any key to continue...", "Space"}, {"}Moviquarium{", "A"},
    {"}Add{", "7 Enter A l i e n NPage"},     {"Another?", "N"},
    {"Titles:      2", "Escape"},
};
const std::vector<std::pair<std::string, const char*>> kAddOutcomes = {
    {"['Brazil']\n", "Titles:      1"}, {"['Alien', 'Brazil']\n", "Titles:      2"}};
// Ghost Buster marks the ghost and packs the catalogue; the key typed ahead
// leaves the utilities once it is done.
const std::vector<std::pair<const char*, const char*>> kGhostBuster = {
    {"Press any key to continue...", "Space"}, {"}Moviquarium{", "U"},
    {"}Utilities{", "G Escape"},              {"Titles:      1", "Escape"},
};
const std::vector<std::pair<std::string, const char*>> kGhostOutcomes = {
    {"['', 'Brazil']\n", "Titles:      2"}, {"['Brazil']\n", "Titles:      1"}};

class Killed : public ::testing::TestWithParam<KilledCase> {};

TEST_P(Killed, LeavesTheCatalogueAgreeingAfterTheNextStart) {
    const KilledCase& c = GetParam();
    std::string why;
    if (!runnable(why)) GTEST_SKIP() << why;
    if (shellOutput("command -v strace").empty()) GTEST_SKIP() << "strace is not installed";
    if (shellOutput("strace -o /dev/null true && echo traced") != "traced\n") GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    const fs::path prepared = dir.path() / "prepared";
    fs::create_directories(prepared);
    ASSERT_TRUE(writeProgramFiles(prepared));
    {
        // A first run makes the catalogue and stores one video.
        Tmux tmux;
        startCopy(tmux, "mq", prepared);
        ASSERT_TRUE(tmux.waitFor("Press any key to continue...")) << tmux.screen();
        tmux.keys("Space");
        ASSERT_TRUE(tmux.waitFor("}Default SetUp{")) << tmux.screen();
        tmux.keys("Enter Enter Enter Enter Enter Enter Enter C NPage");
        ASSERT_TRUE(tmux.waitFor("}Moviquarium{")) << tmux.screen();
        tmux.keys("A");
        ASSERT_TRUE(tmux.waitFor("}Add{")) << tmux.screen();
        tmux.keys("1 Enter B r a z i l NPage");
        ASSERT_TRUE(tmux.waitFor("Another?")) << tmux.screen();
        tmux.keys("N Escape");
        ASSERT_TRUE(tmux.waitFor("EXIT=0")) << tmux.screen();
    }
    if (c.ghost) {
        TableSettings settings;
        WorkArea area(1, settings);
        ASSERT_TRUE(area.use((prepared / "VIDEO.dat").string()));
        ASSERT_TRUE(area.setIndex({(prepared / "VIDEO").string()}));
        ASSERT_TRUE(area.appendBlank());
        ASSERT_TRUE(area.replace("TNUM", 2.0));
        area.close();
    }
    const fs::path program = fs::path(MQ_BUILD_DIR) / "moviquarium";
    bool finished = false;
    int call = 1;
    for (; !finished && call < 80; ++call) {
        SCOPED_TRACE("killed at " + std::string(c.syscall) + " " + std::to_string(call));
        const fs::path home = dir.path() / ("run" + std::to_string(call));
        fs::copy(prepared, home);
        Tmux tmux;
        const std::string command =
            "cd " + home.string() + " && env -u MOVIQUARIUM_DRIVE_C MOVIQUARIUM_HOME=" + home.string() +
            " TERM=xterm-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e trace=" +
            c.syscall + " -e inject=" + c.syscall + ":signal=KILL:when=" + std::to_string(call) + " " +
            program.string() + "; status=$?; stty sane; echo; echo EXIT=$status; sleep 600";
        // Key group by key group; a killed run shows its exit instead, on a
        // line of its own: after the shell's "Killed" line, as long as the
        // paths in it, "EXIT=" could be split at the edge of the pane.
        // tmux itself now and then loses a pane whose program died in the
        // middle of drawing; that run is made once more from the same files.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt > 0) {
                fs::remove_all(home);
                fs::copy(prepared, home);
            }
            tmux.run("new-session -d -s mq -x 80 -y 25 '" + command + "'");
            for (const auto& [wait, keys] : c.steps) {
                if (!tmux.waitForOrEnd(wait)) break;
                tmux.keys(keys);
            }
            if (tmux.waitFor("EXIT=")) break;
            tmux.run("kill-session -t mq");
        }
        ASSERT_TRUE(tmux.waitFor("EXIT=")) << tmux.screen();
        finished = tmux.screen().find("EXIT=0") != std::string::npos;
        tmux.run("kill-session -t mq");

        // The program's own start-up, then what it left.
        startCopy(tmux, "again", home);
        ASSERT_TRUE(tmux.waitFor("Press any key to continue...", "again")) << tmux.screen("again");
        tmux.keys("Space", "again");
        ASSERT_TRUE(tmux.waitFor("}Moviquarium{", "again")) << tmux.screen("again");
        const std::string menu = tmux.screen("again");
        tmux.keys("Escape", "again");
        ASSERT_TRUE(tmux.waitFor("EXIT=0", "again")) << tmux.screen("again");
        const std::string titles = liveTitles(home / "VIDEO.dat");
        const auto outcome = std::find_if(c.outcomes.begin(), c.outcomes.end(),
                                          [&](const auto& o) { return o.first == titles; });
        ASSERT_NE(outcome, c.outcomes.end()) << titles;
        EXPECT_NE(menu.find(outcome->second), std::string::npos) << menu;
        TableSettings settings;
        WorkArea area(1, settings);
        ASSERT_TRUE(area.use((home / "VIDEO.dat").string()));
        EXPECT_TRUE(area.indexMatches((home / "VIDEO").string()));
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(call, 2);  // the flow did make that call more than once
}

// An add renames nothing; Ghost Buster puts the packed files in place by renames.
INSTANTIATE_TEST_SUITE_P(AtEach, Killed,
                         ::testing::Values(KilledCase{"AddAtPwrite", "pwrite64", false, kAddAlien, kAddOutcomes},
                                           KilledCase{"AddAtFsync", "fsync", false, kAddAlien, kAddOutcomes},
                                           KilledCase{"GhostBusterAtPwrite", "pwrite64", true, kGhostBuster,
                                                      kGhostOutcomes},
                                           KilledCase{"GhostBusterAtFsync", "fsync", true, kGhostBuster,
                                                      kGhostOutcomes},
                                           KilledCase{"GhostBusterAtRename", "rename", true, kGhostBuster,
                                                      kGhostOutcomes}),
                         [](const auto& info) { return std::string(info.param.name); });

// A signal that ends the program gives the terminal back as the shell had
// it: `stty -a` reads the same before the program and after it, and the
// signal still ends the run (the shell's status 128 + its number).
class FatalSignal : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(FatalSignal, LeavesTheTerminalAsItWas) {
    std::string why;
    if (!runnable(why)) GTEST_SKIP() << why;
    const fs::path program = fs::path(MQ_BUILD_DIR) / "moviquarium";
    TempDir home;
    ASSERT_TRUE(writeProgramFiles(home.path()));
    const fs::path before = home.path() / "before", after = home.path() / "after", pid = home.path() / "pid";

    Tmux tmux;
    const std::string command = "cd " + home.path().string() + " && ulimit -c 0; stty -a > " + before.string() +
                                "; sh -c \"echo \\$\\$ > " + pid.string() + "; exec env -u MOVIQUARIUM_DRIVE_C "
                                "MOVIQUARIUM_HOME=" + home.path().string() +
                                " TERM=xterm-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0:handle_segv=0:"
                                "handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0 " +
                                program.string() + "\"; status=$?; stty -a > " + after.string() +
                                "; echo EXIT=$status STTY; sleep 600";
    tmux.run("new-session -d -s mq -x 80 -y 25 '" + command + "'");
    ASSERT_TRUE(tmux.waitFor("Press any key to continue...")) << tmux.screen();
    shellOutput("kill -" + std::to_string(GetParam().number) + " $(cat " + pid.string() + ")");
    ASSERT_TRUE(tmux.waitFor("STTY")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("EXIT=" + std::to_string(128 + GetParam().number) + " STTY"), std::string::npos)
        << tmux.screen();
    EXPECT_EQ(shellOutput("cat " + after.string()), shellOutput("cat " + before.string()));
    EXPECT_EQ(tmux.screen().find("Press any key"), std::string::npos) << tmux.screen();
}

// SIGTSTP (a job-control stop) hands the terminal back to the shell in its
// own state; "fg" brings the program back with its screen drawn again.
TEST_F(RealTerminal, AStopSignalSuspendsWithTheTerminalRestoredAndResumeRedraws) {
    ASSERT_TRUE(writeProgramFiles(home.path()));
    const fs::path pid = home.path() / "pid";
    startUnderBash(tmux, home.path(), pid);
    ASSERT_TRUE(tmux.waitFor("Press any key to continue...")) << tmux.screen();
    shellOutput("kill -TSTP $(cat " + pid.string() + ")");
    tmux.keys("'stty -a | tr -s \" ;\" \"\\n\\n\" | grep -xE -- \"-?(echo|icanon)\" | tr \"\\n\" \" \"; echo STTY' Enter");
    ASSERT_TRUE(tmux.waitFor("icanon echo STTY")) << tmux.screen();
    tmux.keys("clear Enter fg Enter");
    ASSERT_TRUE(tmux.waitFor("M  O  V  I  Q  U  A  R  I  U  M")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Press any key to continue..."), std::string::npos) << tmux.screen();
    shellOutput("kill -TERM $(cat " + pid.string() + ")");
}

// Stopped from outside while Shell To DOS runs, continued with "bg" and then
// brought back with "fg": the shell, which keeps its own process group,
// stays off the terminal meanwhile and has it again after the "fg".
TEST_F(RealTerminal, AStopInTheShellAndFgGiveTheShellItsTerminalBack) {
    ASSERT_TRUE(writeProgramFiles(home.path()));
    const fs::path pid = home.path() / "pid";
    startUnderBash(tmux, home.path(), pid, "SHELL=/bin/sh ");
    ASSERT_NO_FATAL_FAILURE(firstRunToMenu(tmux));
    tmux.keys("u");
    ASSERT_TRUE(tmux.waitFor("}Utilities{")) << tmux.screen();
    tmux.keys("s");
    ASSERT_TRUE(tmux.waitFor(home.path().string() + ">")) << tmux.screen();
    shellOutput("kill -TSTP $(cat " + pid.string() + ")");
    ASSERT_TRUE(tmux.waitFor("Stopped")) << tmux.screen();
    tmux.keys("clear Enter 'echo outer-$((6*7))' Enter");
    ASSERT_TRUE(tmux.waitFor("outer-42")) << tmux.screen();
    // Continued in the background first, the shell waits for the "fg".
    tmux.keys("clear Enter bg Enter 'echo still-outer-$((6*7))' Enter");
    ASSERT_TRUE(tmux.waitFor("still-outer-42")) << tmux.screen();
    tmux.keys("clear Enter fg Enter");
    tmux.keys("'echo inner-$((6*7))' Enter");
    ASSERT_TRUE(tmux.waitFor("inner-42")) << tmux.screen();
    tmux.keys("EXIT Enter");
    ASSERT_TRUE(tmux.waitFor("}Utilities{")) << tmux.screen();
    shellOutput("kill -TERM $(cat " + pid.string() + ")");
}

INSTANTIATE_TEST_SUITE_P(Each, FatalSignal, ::testing::ValuesIn(endingSignals()),
                         [](const auto& info) { return info.param.name; });

// 80 x 24, the size most terminals open at (tmux does not follow the
// window-size request): the notice in whole words, and Esc ends the run with
// the terminal given back.
TEST_F(RealTerminal, OneRowShortShowsTheNoticeAndEscEndsTheRunCleanly) {
    ASSERT_NO_FATAL_FAILURE(startProgram(tmux, home, "", 24));
    ASSERT_TRUE(tmux.waitFor("Please enlarge it, or press Esc to end.")) << tmux.screen();
    const std::string notice = tmux.screen();
    EXPECT_EQ(notice.rfind("Moviquarium needs a terminal of at least 80 x 25; this one is 80 x 24.\n", 0), 0u)
        << notice;
    EXPECT_EQ(notice.find("Press any key to continue..."), std::string::npos) << notice;  // nothing drawn blind
    tmux.keys("Escape");
    ASSERT_NO_FATAL_FAILURE(endedCleanly("enlarge"));
    EXPECT_FALSE(fs::exists(home.path() / "VIDEO.dat"));
}

// F10 on the main menu of the real program shows the shipped entry, F1 the
// help index, Enter another entry, and Esc gives the menu back exactly.
TEST_F(RealTerminal, HelpOnTheMainMenu) {
    ASSERT_NO_FATAL_FAILURE(startProgram(tmux, home));
    ASSERT_NO_FATAL_FAILURE(firstRunToMenu(tmux));
    ASSERT_TRUE(tmux.waitFor("Add A New Video To Data File")) << tmux.screen();
    const std::string menu = tmux.screen();
    tmux.keys("F10");
    ASSERT_TRUE(tmux.waitFor("Help on MAIN MENU")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Esc=Cancel  F1=Index"), std::string::npos);
    tmux.keys("F1");
    ASSERT_TRUE(tmux.waitFor("Help Index")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Adding A Video"), std::string::npos);
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("Help on ADDING A VIDEO")) << tmux.screen();
    tmux.keys("Escape");
    for (int i = 0; i < 100 && tmux.screen() != menu; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(tmux.screen(), menu);
    EXPECT_TRUE(fs::exists(home.path() / "HELP.PLS"));
}

// Under the authoring options a help text written on the main menu is there
// when the program starts again.
TEST_F(RealTerminal, AHelpTextWrittenInTheProgramShowsAfterARestart) {
    const std::string authoring = "MOVIQUARIUM_HELP_OPTIONS=/B2/C1/D1/E1/M1/S1/K1 ";
    ASSERT_NO_FATAL_FAILURE(startProgram(tmux, home, authoring));
    ASSERT_NO_FATAL_FAILURE(firstRunToMenu(tmux));
    tmux.keys("F10");
    ASSERT_TRUE(tmux.waitFor("F4=Edit  F5=Move  F6=Size  F7=Keys")) << tmux.screen();
    tmux.keys("F4");
    ASSERT_TRUE(tmux.waitFor("Edit message to appear in box.")) << tmux.screen();
    tmux.keys("'Written in tmux. ' F2");
    ASSERT_TRUE(tmux.waitFor("Edit title for box:")) << tmux.screen();
    tmux.keys("Enter Enter Enter Enter");
    ASSERT_TRUE(tmux.waitFor("Written in tmux. Choose")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("Add A New Video To Data File")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("STTY")) << tmux.screen();
    tmux.run("kill-session -t mq");

    ASSERT_NO_FATAL_FAILURE(startProgram(tmux, home, "", 25, true));
    ASSERT_TRUE(tmux.waitFor("Press any key to continue...")) << tmux.screen();
    tmux.keys("Space");
    ASSERT_TRUE(tmux.waitFor("Add A New Video To Data File")) << tmux.screen();
    tmux.keys("F10");
    ASSERT_TRUE(tmux.waitFor("Help on MAIN MENU")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Written in tmux. Choose"), std::string::npos) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Esc=Cancel  F1=Index "), std::string::npos) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("F4=Edit"), std::string::npos) << tmux.screen();  // the program's options again
    tmux.keys("Escape Escape");
    ASSERT_TRUE(tmux.waitFor("EXIT=0")) << tmux.screen();
}

// A video added on the card, found by a part of its title in small letters,
// shown on the "}Found!{" card, and every screen left with Esc.
TEST_F(RealTerminal, AddThenFindByFeature) {
    ASSERT_NO_FATAL_FAILURE(startProgram(tmux, home));
    ASSERT_NO_FATAL_FAILURE(firstRunToMenu(tmux));
    tmux.keys("a");
    ASSERT_TRUE(tmux.waitFor("}Add{")) << tmux.screen();
    tmux.keys("7 Enter Alien Enter NPage");
    ASSERT_TRUE(tmux.waitFor("Another?")) << tmux.screen();
    tmux.keys("N");
    ASSERT_TRUE(tmux.waitFor("Titles:      1")) << tmux.screen();
    tmux.keys("f");
    ASSERT_TRUE(tmux.waitFor("}Find!{")) << tmux.screen();
    tmux.keys("F");
    ASSERT_TRUE(tmux.waitFor("Feature?")) << tmux.screen();
    tmux.keys("lie Enter");
    ASSERT_TRUE(tmux.waitFor("}Find Me!{")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("   7 Alien"), std::string::npos) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.waitFor("}Found!{")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Feature: Alien"), std::string::npos) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("}Find Me!{")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("}Find!{")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("Add A New Video To Data File")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("STTY")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("EXIT=0"), std::string::npos) << tmux.screen();
}

// Shell To DOS on the real terminal: the prompt set in the shell's terms (bash
// with its own start-up files, or /bin/sh when $SHELL cannot be started),
// echo and line editing on inside, EXIT back to the utilities menu redrawn.
class RealShell : public RealTerminal, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealShell, ShowsThePromptAndExitReturnsToTheUtilities) {
    ASSERT_NO_FATAL_FAILURE(startProgram(tmux, home, std::string("SHELL=") + GetParam() + " "));
    ASSERT_NO_FATAL_FAILURE(firstRunToMenu(tmux));
    tmux.keys("u");
    ASSERT_TRUE(tmux.waitFor("}Utilities{")) << tmux.screen();
    tmux.keys("s");
    ASSERT_TRUE(tmux.waitFor("Type EXIT To Return To Moviquarium")) << tmux.screen();
    ASSERT_TRUE(tmux.waitFor(home.path().string() + ">")) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("}Utilities{"), std::string::npos) << tmux.screen();
    tmux.keys("'echo sane-$((6*7))' Enter");
    ASSERT_TRUE(tmux.waitFor("sane-42")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("echo sane-$((6*7))"), std::string::npos) << tmux.screen();  // typing echoes
    tmux.keys("EXIT Enter");
    ASSERT_TRUE(tmux.waitFor("}Utilities{")) << tmux.screen();
    const std::string back = tmux.screen();
    EXPECT_NE(back.find("Build For Speed"), std::string::npos) << back;
    EXPECT_NE(back.find("}Moviquarium{"), std::string::npos) << back;  // the main menu under it, whole
    EXPECT_EQ(back.find("Type EXIT"), std::string::npos) << back;
    tmux.keys("Escape");
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("EXIT=0")) << tmux.screen();
}

INSTANTIATE_TEST_SUITE_P(Shells, RealShell, ::testing::Values("/bin/bash", "/nonexistent/shell"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Bash" : "FallbackToBinSh"); });

// A signal that ends the program while Shell To DOS runs (the terminal
// window closed, a kill from elsewhere) ends the shell it started too, an
// interactive bash (which ignores SIGTERM) included, and removes the shell's
// start-up directory; the run still ends with 128 + the signal's number and
// the terminal as it was before the program. A shell that ignores the
// hang-up is ended all the same.
enum class TestShell { WaitingScript, HangUpIgnoringScript, InteractiveBash };
struct SignalInShellCase {
    const char* name;
    TestShell shell;  // the scripts record their pid and wait
    int signal;
};
// A failing case names itself.
void PrintTo(const SignalInShellCase& c, std::ostream* out) { *out << c.name; }
class SignalInShell : public ::testing::TestWithParam<SignalInShellCase> {};

// The process is there and not a zombie.
bool running(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] != 'Z';
}

// What the shell wrote to its pid file once it is whole, or "".
std::string shellPidOnceWritten(const fs::path& file) {
    for (int i = 0; i < 300; ++i) {
        const std::string text = contents(file);
        if (!text.empty() && text.back() == '\n') return text.substr(0, text.size() - 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

TEST_P(SignalInShell, EndsTheShellAndLeavesNothingBehind) {
    const SignalInShellCase& c = GetParam();
    std::string why;
    if (!runnable(why)) GTEST_SKIP() << why;
    const fs::path program = fs::path(MQ_BUILD_DIR) / "moviquarium";
    TempDir home;
    ASSERT_TRUE(writeProgramFiles(home.path()));
    const fs::path tmp = home.path() / "tmp", pid = home.path() / "pid", shellPid = home.path() / "shell-pid",
                   before = home.path() / "before", after = home.path() / "after";
    fs::create_directories(tmp);
    const bool bash = c.shell == TestShell::InteractiveBash;
    fs::path shell = "/bin/bash";
    if (bash) {
        std::ofstream(home.path() / ".bashrc") << "echo $$ > " << shellPid.string() << "\n";
    } else {
        shell = home.path() / "waiting-shell";
        std::ofstream(shell) << "#!/bin/sh\n"
                             << (c.shell == TestShell::HangUpIgnoringScript ? "trap \"\" HUP\n" : "") << "echo $$ > "
                             << shellPid.string() << "\nexec sleep 600\n";
        fs::permissions(shell, fs::perms::owner_all);
    }

    Tmux tmux;
    const std::string command = "cd " + home.path().string() + " && stty -a > " + before.string() +
                                "; sh -c \"echo \\$\\$ > " + pid.string() + "; exec env -u MOVIQUARIUM_DRIVE_C "
                                "MOVIQUARIUM_HOME=" + home.path().string() + " HOME=" + home.path().string() +
                                " SHELL=" + shell.string() + " TMPDIR=" + tmp.string() +
                                " TERM=xterm-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 " + program.string() +
                                "\"; status=$?; stty -a > " + after.string() + "; echo EXIT=$status STTY; sleep 600";
    tmux.run("new-session -d -s mq -x 80 -y 25 '" + command + "'");
    ASSERT_NO_FATAL_FAILURE(firstRunToMenu(tmux));
    tmux.keys("u");
    ASSERT_TRUE(tmux.waitFor("}Utilities{")) << tmux.screen();
    tmux.keys("s");
    const std::string child = shellPidOnceWritten(shellPid);
    ASSERT_FALSE(child.empty()) << tmux.screen();
    if (bash) {
        ASSERT_TRUE(tmux.waitFor(home.path().string() + ">")) << tmux.screen();
    }
    ASSERT_TRUE(running(child));
    EXPECT_FALSE(fs::is_empty(tmp));  // the start-up directory, while the shell runs

    shellOutput("kill -" + std::to_string(c.signal) + " $(cat " + pid.string() + ")");
    ASSERT_TRUE(tmux.waitFor("STTY")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("EXIT=" + std::to_string(128 + c.signal) + " STTY"), std::string::npos)
        << tmux.screen();
    EXPECT_FALSE(running(child));
    for (const auto& left : fs::directory_iterator(tmp)) ADD_FAILURE() << "left behind: " << left.path();
    EXPECT_EQ(contents(after), contents(before));
    if (running(child)) ::kill(std::stoi(child), SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Each, SignalInShell,
                         ::testing::Values(SignalInShellCase{"TermToScript", TestShell::WaitingScript, SIGTERM},
                                           SignalInShellCase{"HupToScript", TestShell::WaitingScript, SIGHUP},
                                           SignalInShellCase{"TermToScriptIgnoringHup",
                                                             TestShell::HangUpIgnoringScript, SIGTERM},
                                           SignalInShellCase{"TermToBash", TestShell::InteractiveBash, SIGTERM},
                                           SignalInShellCase{"HupToBash", TestShell::InteractiveBash, SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstalledProgram, StartedAnywhereWithAFreshHomeMakesItsDirectoryAndRunsTheFirstSetUp) {
    std::string why;
    if (!runnable(why)) GTEST_SKIP() << why;
    TempDir root;
    const fs::path prefix = root.path() / "prefix", home = root.path() / "home";
    const ChildRun install = runChild({MQ_CMAKE, "--install", MQ_BUILD_DIR, "--prefix", prefix.string()}, root.path());
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    for (const char* file : {"bin/moviquarium", "bin/moviquarium-dbf", "bin/moviquarium-print", "share/moviquarium/COLOUR.SET",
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
    for (const char* file : {"COLOUR.SET", "PRINT.SET", "NEWUSER.DAT"}) EXPECT_TRUE(fs::exists(data / file)) << file;
    ASSERT_NO_FATAL_FAILURE(firstRunToMenu(tmux));
    EXPECT_TRUE(fs::exists(data / "VIDEO.dat"));
    // The help table came with its stamp, so a newer one can replace it.
    EXPECT_TRUE(fs::exists(data / "HELP.PLS"));
    EXPECT_TRUE(fs::exists(data / "HELP.SUM"));
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("EXIT=")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("EXIT=0"), std::string::npos) << tmux.screen();
}

// The first start of the installed program killed (SIGKILL, by strace) at
// each call of one kind in turn while it copies the program files, then
// started again: the kill leaves each file whole or absent, and the next
// start copies what is missing, runs the first set-up on the files and
// leaves no copy in progress behind.
struct FirstStartKilledCase {
    const char* name;
    const char* syscalls;
};
class FirstStartKilled : public ::testing::TestWithParam<FirstStartKilledCase> {};

// A program file as it was shipped, byte for byte.
::testing::AssertionResult asShipped(const fs::path& shipped, const fs::path& data, const std::string& file) {
    const std::string copy = contents(data / file), original = contents(shipped / file);
    if (copy == original) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << file << " holds " << copy.size() << " bytes, not the " << original.size()
                                         << " shipped";
}

// The installed program, started from the root directory with a home of its
// own; its exit code on a line of its own, also after a kill left the terminal raw.
std::string installedCommand(const fs::path& prefix, const fs::path& home, const std::string& tracer = "") {
    return "cd / && env -u MOVIQUARIUM_HOME -u XDG_DATA_HOME -u MOVIQUARIUM_DRIVE_C -u MOVIQUARIUM_PRINTER HOME=" +
           home.string() + " TERM=xterm-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 " + tracer +
           (prefix / "bin" / "moviquarium").string() + "; status=$?; stty sane; echo; echo EXIT=$status; sleep 600";
}

TEST_P(FirstStartKilled, LeavesEachProgramFileWholeOrAbsentAndTheNextStartCompletesThem) {
    const FirstStartKilledCase& c = GetParam();
    std::string why;
    if (!runnable(why)) GTEST_SKIP() << why;
    if (shellOutput("command -v strace").empty()) GTEST_SKIP() << "strace is not installed";
    if (shellOutput("strace -o /dev/null true && echo traced") != "traced\n") GTEST_SKIP() << "strace cannot trace here";
    TempDir root;
    const fs::path prefix = root.path() / "prefix", shipped = prefix / "share" / "moviquarium";
    const ChildRun install = runChild({MQ_CMAKE, "--install", MQ_BUILD_DIR, "--prefix", prefix.string()}, root.path());
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    std::vector<std::string> files;  // what the first start copies; the help table is seeded later
    for (const auto& entry : fs::directory_iterator(shipped))
        if (!help::isHelpTableFile(entry.path())) files.push_back(entry.path().filename().string());
    ASSERT_FALSE(files.empty());

    int cutShort = 0;  // runs killed before every file was copied
    bool copied = false;
    for (int call = 1; !copied && call < 40; ++call) {
        SCOPED_TRACE("killed at " + std::string(c.syscalls) + " " + std::to_string(call));
        const fs::path home = root.path() / ("home" + std::to_string(call));
        const fs::path data = home / ".local" / "share" / "moviquarium";
        fs::create_directories(home);
        Tmux tmux;
        const std::string tracer = std::string("strace -o /dev/null -e trace=") + c.syscalls + " -e inject=" +
                                   c.syscalls + ":signal=KILL:when=" + std::to_string(call) + " ";
        tmux.run("new-session -d -s mq -x 80 -y 25 '" + installedCommand(prefix, home, tracer) + "'");
        // The files are copied before the title page is drawn.
        const bool titled = tmux.waitForOrEnd("Press any key to continue...");
        const std::string ended = tmux.screen();
        tmux.run("kill-session -t mq");
        copied = std::all_of(files.begin(), files.end(), [&](const auto& file) { return fs::exists(data / file); });
        if (!copied) {
            EXPECT_FALSE(titled);
            EXPECT_NE(ended.find("EXIT=137"), std::string::npos) << ended;  // killed, not refused
            ++cutShort;
        }
        for (const std::string& file : files) {
            if (fs::exists(data / file)) {
                EXPECT_TRUE(asShipped(shipped, data, file));
            }
        }

        // The program's own start-up, then the first set-up on its files.
        tmux.run("new-session -d -s again -x 80 -y 25 '" + installedCommand(prefix, home) + "'");
        ASSERT_TRUE(tmux.waitFor("Press any key to continue...", "again")) << tmux.screen("again");
        for (const std::string& file : files) EXPECT_TRUE(asShipped(shipped, data, file));
        tmux.keys("Space", "again");
        ASSERT_TRUE(tmux.waitFor("}Default SetUp{", "again")) << tmux.screen("again");
        tmux.keys("Enter Enter Enter Enter Enter Enter Enter C NPage", "again");
        ASSERT_TRUE(tmux.waitFor("}Moviquarium{", "again")) << tmux.screen("again");
        tmux.keys("Escape", "again");
        ASSERT_TRUE(tmux.waitFor("EXIT=0", "again")) << tmux.screen("again");
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_TRUE(copied);
    EXPECT_GE(cutShort, static_cast<int>(files.size()));  // each file's copy made such a call
}

// However the copy writes a file's bytes; its flushes; the renames that put
// the copies in place.
INSTANTIATE_TEST_SUITE_P(AtEach, FirstStartKilled,
                         ::testing::Values(FirstStartKilledCase{"Write", "pwrite64,sendfile,copy_file_range"},
                                           FirstStartKilledCase{"Fsync", "fsync"},
                                           FirstStartKilledCase{"Rename", "rename,renameat2"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mq::test
