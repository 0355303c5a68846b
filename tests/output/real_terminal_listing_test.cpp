// The real program on a real terminal (tmux): Labels&Listings, All, Listing
// to the printer named by MOVIQUARIUM_PRINTER (a file, or pdf:DIR), and what
// it printed read back.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "output/output_fixture.h"
#include "support/child_process.h"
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

// Three videos, then the real program started with MOVIQUARIUM_PRINTER set
// to printer: All, Listing, and out again, the program ending with exit code
// 0. waitPrinted() says when the run's output is complete.
class RealListing : public OutputFlowTest {
protected:
    void printListing(const std::string& printer, const std::function<bool()>& waitPrinted) {
        if (!Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
        const fs::path program = fs::path(MQ_BUILD_DIR) / "moviquarium";
        if (!fs::exists(program)) GTEST_SKIP() << "the program is not built";
        addNumbered(3);
        st->db.closeAll();
        // The test's own state has the catalogue as a copy of the program would:
        // it lets go, so the real program is the only copy.
        st->catalogueLock.release();
        st->programLock.release();
        Tmux tmux;
        tmux.start("cd " + p.home().string() + " && env -u MOVIQUARIUM_DRIVE_C MOVIQUARIUM_HOME=" + p.home().string() +
                   " MOVIQUARIUM_PRINTER=" + printer +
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
        for (int i = 0; i < 300 && !waitPrinted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(tmux.waitFor("}Lists&Labels{")) << tmux.screen();
        tmux.keys("Escape");
        ASSERT_TRUE(tmux.waitFor("}Moviquarium{")) << tmux.screen();
        tmux.keys("Escape");
        for (int i = 0; i < 3 && !tmux.waitFor("EXIT="); ++i) tmux.keys("Space");
        EXPECT_NE(tmux.screen().find("EXIT=0"), std::string::npos) << tmux.screen();
    }
};

TEST_F(RealListing, PrintsTheListingToTheNamedPrinter) {
    const fs::path printerFile = p.home() / "listing.prn";
    const std::string before = todayAsPrinted();
    const auto printedSoFar = [&] {
        std::ifstream in(printerFile, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    // The run ends with the eject.
    ASSERT_NO_FATAL_FAILURE(printListing(printerFile.string(), [&] { return printedSoFar().find('\x0C') != std::string::npos; }));
    if (IsSkipped()) return;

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

// With pdf:DIR the Listing is one PDF named after the output, its page the
// printed page: the heading and every video in the text pdftotext reads back.
TEST_F(RealListing, PrintsTheListingAsAPdf) {
    if (shellOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils is not installed";
    const fs::path pages = p.home() / "pages";
    fs::create_directories(pages);
    const auto pdfs = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(pages))
            if (entry.path().extension() == ".pdf") found.push_back(entry.path());
        return found;
    };
    // The file is complete once the run has ended and pdftotext can read it.
    const auto readable = [&] {
        const auto found = pdfs();
        return found.size() == 1 &&
               shellOutput("pdftotext '" + found[0].string() + "' - 2>/dev/null").find(numbered(3)) != std::string::npos;
    };
    ASSERT_NO_FATAL_FAILURE(printListing("pdf:" + pages.string(), readable));
    if (IsSkipped()) return;

    const auto found = pdfs();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].filename().string().rfind("Listing-", 0), 0u) << found[0];
    EXPECT_EQ(shellOutput("pdfinfo '" + found[0].string() + "' | sed -n 's/^Pages: *//p'"), "1\n");
    // pdftotext lays the words out again with blanks of its own: words are compared, not columns.
    const std::string text = shellOutput("pdftotext -layout '" + found[0].string() + "' - | tr -s ' '");
    for (const std::string& words : {std::string("Moviquarium Listing"), std::string("Tape# Start R C Title Star"),
                                     numbered(1), numbered(2), numbered(3)})
        EXPECT_NE(text.find(words), std::string::npos) << words << " in " << text;
}

}  // namespace
}  // namespace mq::test
