// moviquarium-print on saved streams: the outputs, the paper, the labels, and
// how it answers a wrong command line or a file it cannot read.
#include <gtest/gtest.h>

#include <fstream>

#include "escp_stream.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {

namespace fs = std::filesystem;

class PrintTool : public ::testing::Test {
protected:
    PrintTool() { std::ofstream(dir.file("PRINTER.PRN"), std::ios::binary) << listingRun(52); }
    ChildRun run(std::vector<std::string> args) {
        args.insert(args.begin(), std::string(MQ_BUILD_DIR) + "/tools/moviquarium-print");
        return runChild(args, dir.path());
    }
    TempDir dir;
};

TEST_F(PrintTool, RendersAPdfAPageAPrintedPage) {
    const ChildRun r = run({"PRINTER.PRN", "--pdf", "out.pdf"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const PdfInfo info = pdfInfo(dir.path() / "out.pdf");
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.height, 841.9, 0.5);
    EXPECT_EQ(wordsOf(pdfWords(dir.path() / "out.pdf"), "Title52").size(), 1u);
}

TEST_F(PrintTool, PaperLetter) {
    ASSERT_EQ(run({"PRINTER.PRN", "--paper", "letter", "--pdf", "out.pdf"}).exitCode, 0);
    const PdfInfo info = pdfInfo(dir.path() / "out.pdf");
    EXPECT_NEAR(info.width, 612, 0.5);
    EXPECT_NEAR(info.height, 792, 0.5);
}

TEST_F(PrintTool, RendersPicturesIntoAFolder) {
    ASSERT_EQ(run({"PRINTER.PRN", "--png", "pages"}).exitCode, 0);
    EXPECT_TRUE(fs::exists(dir.path() / "pages/page-1.png"));
    EXPECT_TRUE(fs::exists(dir.path() / "pages/page-2.png"));
    EXPECT_EQ(PngPage(dir.path() / "pages/page-1.png").width(), 1240);
}

TEST_F(PrintTool, TextGoesToStandardOutputAlsoByDefault) {
    for (const auto& args : {std::vector<std::string>{"PRINTER.PRN", "--text"}, std::vector<std::string>{"PRINTER.PRN"}}) {
        const ChildRun r = run(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("Page         1   Moviquarium Listing\n"), std::string::npos);
        EXPECT_NE(r.out.find("\f"), std::string::npos);
        EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
    }
}

TEST_F(PrintTool, LabelsRenderOnLabelStock) {
    std::ofstream(dir.file("LABELS.PRN"), std::ios::binary) << line("1234") + line() + line() + line() + line() + line(esc('@'));
    ASSERT_EQ(run({"LABELS.PRN", "--labels", "--png", "labels"}).exitCode, 0);
    const PngPage page(dir.path() / "labels/page-1.png");
    EXPECT_FALSE(page.darkRows(int(0.3 * 150), int(3.2 * 150), 0.9).empty());  // an outline
    ASSERT_EQ(run({"PRINTER.PRN", "--png", "plain"}).exitCode, 0);
    EXPECT_TRUE(PngPage(dir.path() / "plain/page-1.png").darkRows(int(0.3 * 150), int(3.2 * 150), 0.9).empty());
}

TEST_F(PrintTool, UsageErrorsExit2) {
    for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                   {"--pdf"},
                                                                   {"PRINTER.PRN", "--pdf"},
                                                                   {"PRINTER.PRN", "--pdf", "a.pdf", "--text"},
                                                                   {"PRINTER.PRN", "--png", "d", "--pdf", "a.pdf"},
                                                                   {"PRINTER.PRN", "--paper", "a5"},
                                                                   {"PRINTER.PRN", "--colour"},
                                                                   {"PRINTER.PRN", "OTHER.PRN"}}) {
        const ChildRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: moviquarium-print FILE"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_FALSE(fs::exists(dir.path() / "a.pdf"));
}

TEST_F(PrintTool, AFileItCannotReadExits1WithAMessage) {
    const ChildRun r = run({"MISSING.PRN", "--pdf", "out.pdf"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot read MISSING.PRN"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "out.pdf"));
    const ChildRun folder = run({".", "--text"});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_NE(folder.err.find("cannot read ."), std::string::npos);
}

TEST_F(PrintTool, AnOutputItCannotWriteExits1) {
    const ChildRun r = run({"PRINTER.PRN", "--pdf", "no/such/dir/out.pdf"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no/such/dir/out.pdf"), std::string::npos);
}

}  // namespace
}  // namespace mq::test
