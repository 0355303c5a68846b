// Rendered pages read back with independent tools: pdfinfo and pdftotext
// for the PDF, the pixels of the PNG, and the plain text.
#include "print/rendering.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "escp_stream.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {

namespace fs = std::filesystem;
using print::Format;

void renderTo(const std::string& bytes, Format format, const fs::path& out, print::Paper paper = print::Paper::A4,
              bool labels = false) {
    print::Rendering rendering({format, paper, labels}, out);
    rendering.write(bytes);
    rendering.finish();
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The labels of a front label run: one video each, the tape number big.
std::string frontLabels(int tapes) {
    std::string run;
    for (int tape = 1; tape <= tapes; ++tape) {
        char number[16];
        std::snprintf(number, sizeof number, "%4d", tape);
        run += line("        " + escByte('W', 1) + number + escByte('W', 0)) + line() +
               line("   1  Title" + std::to_string(tape)) + line(" ") + line() + line(esc('@'));
    }
    return run;
}

TEST(Pdf, AListingPageHoldsItsVideosAtTheirLinesAndColumns) {
    TempDir dir;
    const fs::path pdf = dir.path() / "listing.pdf";
    renderTo(listingRun(51), Format::Pdf, pdf);
    const PdfInfo info = pdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 595.3, 0.5);  // A4
    EXPECT_NEAR(info.height, 841.9, 0.5);

    const auto words = pdfWords(pdf);
    const auto heading = wordsOf(words, "Tape#");
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(heading[0].line(), 8);
    EXPECT_EQ(heading[0].column(12), 0);
    struct Expected {
        std::string word;
        int line, column;  // column at 12 cpi
    };
    for (const Expected& e : {Expected{"Title1", 10, 19}, Expected{"Star1", 10, 50}, Expected{"Title51", 60, 19},
                              Expected{"Star51", 60, 50}}) {
        const auto found = wordsOf(words, e.word);
        ASSERT_EQ(found.size(), 1u) << e.word;
        EXPECT_EQ(found[0].line(), e.line) << e.word;
        EXPECT_EQ(found[0].column(12), e.column) << e.word;
    }
    const auto notice = wordsOf(words, "end");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].line(), 62);
}

TEST(Pdf, PagesFollowTheEjectsAndTheTextIsSearchable) {
    TempDir dir;
    const fs::path pdf = dir.path() / "listing.pdf";
    renderTo(listingRun(103), Format::Pdf, pdf);
    EXPECT_EQ(pdfInfo(pdf).pages, 3);  // 51, 51 and 1
    const auto words = pdfWords(pdf);
    const auto last = wordsOf(words, "Title103");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].page, 3);
    EXPECT_EQ(last[0].line(), 10);
    EXPECT_NE(pdfText(pdf).find("Moviquarium Listing"), std::string::npos);
}

TEST(Pdf, ACatalogPageOf64LinesIsOnePageOnEitherPaper) {
    std::string page = line() + line() + line() + line() +
                       line("Page         1" + escByte('W', 1) + "   Moviquarium Catalog" + escByte('W', 0) + esc('M'));
    for (int n = 6; n <= 64; ++n) page += line("Line" + std::to_string(n));
    for (auto [paper, width, height] : {std::tuple{print::Paper::A4, 595.3, 841.9}, std::tuple{print::Paper::Letter, 612.0, 792.0}}) {
        TempDir dir;
        const fs::path pdf = dir.path() / "catalog.pdf";
        renderTo(page + kEject, Format::Pdf, pdf, paper);
        const PdfInfo info = pdfInfo(pdf);
        EXPECT_EQ(info.pages, 1);
        EXPECT_NEAR(info.width, width, 0.5);
        EXPECT_NEAR(info.height, height, 0.5);
        const auto found = wordsOf(pdfWords(pdf), "Line64");
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].line(), 64);
    }
}

TEST(Pdf, AHeadingPrintedDoubleWidthIsTwiceAsWide) {
    TempDir dir;
    const fs::path pdf = dir.path() / "heading.pdf";
    renderTo(line("Moviquarium") + line(escByte('W', 1) + "Moviquarium" + escByte('W', 0)) + line("Moviquarium"), Format::Pdf, pdf);
    const auto found = wordsOf(pdfWords(pdf), "Moviquarium");
    ASSERT_EQ(found.size(), 3u);
    const double normal = found[0].xMax - found[0].xMin;
    EXPECT_NEAR(normal, 11 * 7.2, 1.0);  // eleven cells of 1/10 in
    EXPECT_NEAR((found[1].xMax - found[1].xMin) / normal, 2.0, 0.05);
    EXPECT_NEAR(found[2].xMax - found[2].xMin, normal, 0.1);
    EXPECT_EQ(found[1].line(), 2);
    EXPECT_EQ(found[1].column(5), 0);  // double width: 5 characters an inch
}

TEST(Pdf, APrintableCodeSentAlonePrintsAsItsLetter) {
    TempDir dir;
    const fs::path pdf = dir.path() / "code.pdf";
    // A printer set up with "W" as a code that is sent alone: it prints.
    renderTo(line("W" + std::string("1234")), Format::Pdf, pdf);
    EXPECT_EQ(wordsOf(pdfWords(pdf), "W1234").size(), 1u);
}

TEST(Png, PagesArePicturesOfTheSheetAt150DotsAnInch) {
    TempDir dir;
    renderTo(listingRun(52), Format::Png, dir.path() / "pages");
    ASSERT_TRUE(fs::exists(dir.path() / "pages/page-1.png"));
    ASSERT_TRUE(fs::exists(dir.path() / "pages/page-2.png"));
    EXPECT_FALSE(fs::exists(dir.path() / "pages/page-3.png"));
    const PngPage page(dir.path() / "pages/page-1.png");
    EXPECT_EQ(page.width(), 1240);  // 210 mm
    EXPECT_EQ(page.height(), 1754);  // 297 mm
    EXPECT_EQ(page.pixel(0, 0), 0xFFFFFFu);  // white paper
    EXPECT_EQ(page.pixel(page.width() - 1, page.height() - 1), 0xFFFFFFu);
    // Black print: the heading's "Tape#" on line 8, from 0.25 in.
    const Ink tape = page.ink(30, 8 * 25, 140, 9 * 25 - 1);
    ASSERT_GT(tape.width(), 0);
    EXPECT_NEAR(tape.left, 0.25 * 150, 6);
    bool black = false;
    for (int x = tape.left; x <= tape.right; ++x)
        for (int y = tape.top; y <= tape.bottom; ++y) black = black || page.pixel(x, y) == 0;
    EXPECT_TRUE(black);
    const PngPage letter = [&] {
        renderTo(line("x"), Format::Png, dir.path() / "letter", print::Paper::Letter);
        return PngPage(dir.path() / "letter/page-1.png");
    }();
    EXPECT_EQ(letter.width(), 1275);
    EXPECT_EQ(letter.height(), 1650);
}

TEST(Png, DoubleWidthAndHeightAreReallyLarger) {
    TempDir dir;
    // The same word in normal print on line 2, double width on line 5,
    // double height on line 8 (with an empty line above it to grow into).
    const std::string bytes = line() + line("HOME") + line() + line() + line(escByte('W', 1) + "HOME" + escByte('W', 0)) +
                              line() + line() + line(escByte('w', 1) + "HOME" + escByte('w', 0));
    renderTo(bytes, Format::Png, dir.path());
    const PngPage page(dir.path() / "page-1.png");
    const int lineHeight = 25;  // 1/6 in
    auto wordOnLine = [&](int line, int above) {
        return page.ink(0, (line - above) * lineHeight, page.width() - 1, (line + 1) * lineHeight - 1);
    };
    const Ink normal = wordOnLine(2, 0), wide = wordOnLine(5, 0), tall = wordOnLine(8, 1);
    ASSERT_GT(normal.width(), 20);
    EXPECT_NEAR(double(wide.width()) / normal.width(), 2.0, 0.15);
    EXPECT_NEAR(double(wide.height()) / normal.height(), 1.0, 0.15);
    EXPECT_NEAR(double(tall.height()) / normal.height(), 2.0, 0.2);
    EXPECT_NEAR(double(tall.width()) / normal.width(), 1.0, 0.15);
    EXPECT_NEAR(wide.left, normal.left, 2);  // both from column 0
}

TEST(Png, ALabelRunOfThreeTapesGivesThreeOutlinedLabels) {
    TempDir dir;
    renderTo(frontLabels(3), Format::Png, dir.path(), print::Paper::A4, true);
    EXPECT_FALSE(fs::exists(dir.path() / "page-2.png"));
    const PngPage page(dir.path() / "page-1.png");
    // Outline edges: rows dark across the label's width, 3 in from 0.25 in.
    const int left = int(0.3 * 150), right = int(3.2 * 150);
    const auto rows = page.darkRows(left, right, 0.9);
    std::vector<int> edges;  // the first row of each band of dark rows
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] != rows[i - 1] + 1) edges.push_back(rows[i]);
    ASSERT_EQ(edges.size(), 6u);
    for (int label = 0; label < 3; ++label) {
        EXPECT_NEAR(edges[2 * label], (label + 1 / 6.0) * 150, 3) << label;          // top on a 1-in pitch
        EXPECT_NEAR(edges[2 * label + 1] - edges[2 * label], 15 / 16.0 * 150, 4) << label;  // 15/16 in tall
    }
    // The tape numbers stand inside their labels.
    for (int label = 0; label < 3; ++label) {
        const Ink number = page.ink(left, edges[2 * label] + 3, right, edges[2 * label] + 40);
        EXPECT_GT(number.width(), 0) << label;
    }
}

TEST(Png, TextOverrunningALabelShows) {
    TempDir dir;
    const std::string title(60, 'X');  // 6 in at 10 cpi: past the label's 3 in
    renderTo(line(title) + line() + line() + line() + line() + line(esc('@')), Format::Png, dir.path(), print::Paper::A4, true);
    const PngPage page(dir.path() / "page-1.png");
    const Ink ink = page.ink(int(3.4 * 150), 25, page.width() - 1, 50);
    EXPECT_GT(ink.right, int(6 * 150));
}

TEST(Text, LinesAtTheirColumnsCodesGonePagesApartByFormFeeds) {
    TempDir dir;
    const fs::path txt = dir.path() / "listing.txt";
    renderTo(listingRun(52), Format::Text, txt);
    const std::string text = readText(txt);
    std::vector<std::string> pages;
    std::stringstream in(text);
    for (std::string page; std::getline(in, page, '\f');) pages.push_back(page);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> lines;
    std::stringstream first(pages[0]);
    for (std::string l; std::getline(first, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 63u);  // line 0 and 62 printed lines
    EXPECT_EQ(lines[5], "Page         1   Moviquarium Listing");  // double width as the plain letters
    EXPECT_EQ(lines[8], "Tape# Start R  C               Title                           Star");
    EXPECT_EQ(lines[10], "   1     1  PG DR  Title1                         Star1");
    EXPECT_EQ(lines[62], "Moviquarium - end of page");
    EXPECT_EQ(text.find('\x1B'), std::string::npos);
}

TEST(Text, BoxCharactersComeOutAsUnicode) {
    TempDir dir;
    const fs::path txt = dir.path() / "box.txt";
    renderTo(line("\xC9\xCD\xBB \xB0\xDB"), Format::Text, txt);
    EXPECT_EQ(readText(txt), "\n╔═╗ ░█\n");
}

TEST(Garbage, AStreamOfRandomBytesAndATruncatedEscapeRendersEverywhere) {
    std::mt19937 random(1616);
    std::string bytes;
    for (int n = 0; n < 20000; ++n) bytes += char(random() % 256);
    bytes += "\x1B*";  // cut off in its header
    TempDir dir;
    for (Format format : {Format::Pdf, Format::Png, Format::Text}) {
        const fs::path out = dir.path() / ("out" + std::to_string(int(format)));
        EXPECT_NO_THROW(renderTo(bytes, format, out));
    }
    EXPECT_GE(pdfInfo(dir.path() / "out0").pages, 1);
}

TEST(Errors, AnOutputThatCannotBeWrittenThrowsNamingIt) {
    TempDir dir;
    const fs::path missing = dir.path() / "no-such-dir" / "out.pdf";
    try {
        renderTo("x", Format::Pdf, missing);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos);
    }
    EXPECT_THROW(renderTo("x", Format::Text, missing), std::runtime_error);
}

}  // namespace
}  // namespace mq::test
