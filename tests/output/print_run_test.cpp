// The print-run frame: the "Printing" window, keys typed ahead during a run
// (Esc stops before the next video, P pauses after the current one, other
// keys are dropped), and a printer that is not ready.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "output/output_fixture.h"
#include "output/print_run.h"
#include "support/flow/shell_script.h"
#include "support/small_disk.h"

namespace mq::test {
namespace {

int videoLines(const std::string& bytes) {
    int count = 0;
    for (const std::string& line : printedLines(bytes))
        if (line.rfind("   ", 0) == 0 && line.size() == 80) ++count;
    return count;
}

TEST_F(OutputFlowTest, EscTypedAheadStopsTheRunBeforeTheNextVideo) {
    addNumbered(5);
    term().type("L");
    term().type("x");  // dropped
    term().press(key::Esc);
    term().hold();
    term().press(key::Esc);
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    const std::string bytes = printed();
    const std::vector<std::string> lines = printedLines(bytes);
    ASSERT_EQ(lines.size(), 10u);  // the heading, the video x went with, no blank fill and no notice
    EXPECT_EQ(lines[9].substr(0, 4), "   1");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x0C\x0D");  // the eject is still sent
}

// How many video lines had reached the printer at each pause.
class PauseTest : public OutputFlowTest {
public:
    void SetUp() override {
        OutputFlowTest::SetUp();
        setKey(key::F2, [this](const std::string&, int, const std::string&) {
            atPause.push_back(videoLines(printed()));
        });
    }
    std::vector<int> atPause;
};

TEST_F(PauseTest, SmallPPausesAfterTheCurrentLineAndAResumingPPausesAgain) {
    addNumbered(6);
    term().type("L");
    term().type("xp");           // one key per video: x with video 1, p with video 2
    term().snapshot("paused");
    term().press(key::F2);
    term().type("P");            // resumes; the most recent key is still a P
    term().hold();
    term().press(key::F2);
    term().type(" ");
    term().hold();
    term().press(key::Esc);
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    EXPECT_EQ(atPause, (std::vector<int>{2, 3}));
    EXPECT_TRUE(showsAt("paused", 11, 31, "Print Paused..."));
    EXPECT_TRUE(showsAt("paused", 12, 26, "Press Any Key to Continue..."));
    EXPECT_EQ(videoLines(printed()), 6);
    EXPECT_EQ(printedLines(printed()).size(), 62u);  // the pause printed nothing of its own
}

// A run ends with its bytes in the printer file and the file let go: the
// file taken away between runs (to be printed, say) is not written again,
// and the next run starts a new one.
TEST_F(OutputFlowTest, TheNextRunGoesToANewPrinterFileOnceTheLastWasTakenAway) {
    addNumbered(2);
    const std::filesystem::path taken = p.home() / "taken.prn";
    setKey(key::F2, [&](const std::string&, int, const std::string&) {
        std::filesystem::rename(p.printerFile(), taken);
    });
    term().type("L");
    term().hold();
    term().press(key::F2);  // on the outputs menu, between the runs
    term().type("C");
    term().hold();
    term().press(key::Esc);
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string listing = read(taken);
    EXPECT_EQ(printedLines(listing).size(), 62u);
    EXPECT_EQ(listing.find("Moviquarium Catalog"), std::string::npos);
    const std::vector<std::string> catalog = printedLines(printed());
    ASSERT_GT(catalog.size(), 5u);
    EXPECT_NE(catalog[4].find("Moviquarium Catalog"), std::string::npos);
}

// A printer file on a drive that fills while the run prints: Y once there is
// room again gives the whole Listing once, with no line lost or repeated.
TEST_F(OutputFlowTest, APrinterFileOnAFullDriveGetsTheWholeRunOnceThereIsRoom) {
    const std::filesystem::path dir = p.home() / "spool";
    std::filesystem::create_directories(dir);
    SmallDisk disk(dir, 64);
    if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    addNumbered(120);
    const std::filesystem::path target = dir / "PRN";
    p.setPrinter(target.string());
    disk.fill();
    term().type("L");
    term().hold();
    term().snapshot("full");
    term().act([&] { disk.free(); });
    term().type("Y");
    term().hold();
    term().press(key::Esc);
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(showsAt("full", 0, 0, "Printer Not Ready!  Retry? (Y/N)"));
    closePrinter();
    p.setPrinter(target.string());
    const std::string bytes = [&] {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const std::vector<std::string> lines = printedLines(bytes);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.size() == 80; }), 120);
    EXPECT_EQ(lines.size(), 3u * 62);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x0C'), 3);
}

// "Printer Not Ready!  Retry? (Y/N)": Y once the destination can be written
// prints the whole run; N ends the program.
class PrinterNotReady : public OutputFlowTest, public ::testing::WithParamInterface<char> {};

TEST_P(PrinterNotReady, RetryOrEnd) {
    addNumbered(3);
    const std::filesystem::path dir = p.home() / "spool";
    const std::filesystem::path target = dir / "PRN";
    p.setPrinter(target.string());
    setKey(key::F2, [&](const std::string&, int, const std::string&) { std::filesystem::create_directories(dir); });
    term().type("L");
    term().hold();  // the run takes no keys: the failure's question takes them
    term().snapshot("not ready");
    term().type("q");  // not one of YyNn: the question stays
    term().press(key::F2);
    term().type(std::string(1, GetParam()));
    term().hold();
    term().press(key::Esc);
    const ProgramDriver::Outcome outcome = runOutputs();
    EXPECT_TRUE(showsAt("not ready", 0, 0, "Printer Not Ready!  Retry? (Y/N)"));
    // The run's own window stands under the question.
    EXPECT_TRUE(showsAt("not ready", 11, 36, "Printing"));
    EXPECT_TRUE(showsAt("not ready", 12, 23, "{Press ESC To Abort    P To Pause}"));
    if (GetParam() == 'N') {
        EXPECT_TRUE(endedWith(outcome, 1));
        return;
    }
    EXPECT_EQ(outcome.ending, ProgramDriver::Ending::Returned);
    closePrinter();
    p.setPrinter(target.string());
    const std::string bytes = [&] {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_EQ(videoLines(bytes), 3);
    ASSERT_EQ(printedLines(bytes).size(), 62u);
    EXPECT_EQ(printedLines(bytes)[4].substr(0, 14), "Page         1");
}

INSTANTIATE_TEST_SUITE_P(Answers, PrinterNotReady, ::testing::Values('Y', 'N'),
                         [](const auto& info) { return std::string(1, info.param); });

}  // namespace
}  // namespace mq::test
