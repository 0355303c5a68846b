// The real program on a real terminal (tmux): Labels&Listings, All, Listing
// to the printer named by MOVIQUARIUM_PRINTER, and the printed file read back.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "output/output_fixture.h"
#include "support/tmux.h"

namespace mq::test {
namespace {

namespace fs = std::filesystem;

std::string four(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%4d", n);
    return text;
}

std::string todayAsPrinted() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m/%d/%y", &local);
    return text;
}

TEST_F(OutputFlowTest, RealProgramPrintsTheListingToTheNamedPrinter) {
    if (!Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
    const fs::path program = fs::path(MQ_BUILD_DIR) / "moviquarium";
    if (!fs::exists(program)) GTEST_SKIP() << "the program is not built";
    addNumbered(3);
    st->db.closeAll();
    const fs::path printerFile = p.home() / "listing.prn";
    const std::string before = todayAsPrinted();

    Tmux tmux;
    tmux.start("cd " + p.home().string() + " && env -u MOVIQUARIUM_DRIVE_C MOVIQUARIUM_HOME=" + p.home().string() +
               " MOVIQUARIUM_PRINTER=" + printerFile.string() +
               " TERM=xterm-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 " + program.string() +
               "; echo EXIT=$?; sleep 600");
    ASSERT_TRUE(tmux.waitFor("Press any key to continue...")) << tmux.screen();
    tmux.keys("Space");
    ASSERT_TRUE(tmux.waitFor("Labels&Listings")) << tmux.screen();
    tmux.keys("L");
    ASSERT_TRUE(tmux.waitFor("}Options{")) << tmux.screen();
    tmux.keys("A");
    ASSERT_TRUE(tmux.waitFor("}Lists&Labels{")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Print Moviquarium Listing"), std::string::npos);
    tmux.keys("L");
    // The run ends with the eject.
    const auto printedSoFar = [&] {
        std::ifstream in(printerFile, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    for (int i = 0; i < 300 && printedSoFar().find('\x0C') == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(tmux.waitFor("}Lists&Labels{")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor("}Moviquarium{")) << tmux.screen();
    tmux.keys("Escape");
    for (int i = 0; i < 3 && !tmux.waitFor("EXIT="); ++i) tmux.keys("Space");
    EXPECT_NE(tmux.screen().find("EXIT=0"), std::string::npos) << tmux.screen();

    const std::string bytes = printedSoFar();
    const std::vector<std::string> lines = printedLines(bytes);
    ASSERT_EQ(lines.size(), 62u) << bytes;
    EXPECT_EQ(lines[4], "Page         1" + big("   Moviquarium Listing") + pitch12());
    EXPECT_TRUE(lines[5] == "As Of:" + before || lines[5] == "As Of:" + todayAsPrinted()) << lines[5];
    EXPECT_EQ(lines[7], "Tape# Start R  C               Title                           Star");
    for (int n = 1; n <= 3; ++n) {
        const std::string& line = lines[static_cast<size_t>(8 + n)];
        EXPECT_EQ(line.size(), 80u);
        EXPECT_EQ(line.substr(0, 14), four(n) + "  " + four(n * 10) + "  PG");
        EXPECT_EQ(line.substr(19, 8), numbered(n));
    }
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x0C\x0D");
}

}  // namespace
}  // namespace mq::test
