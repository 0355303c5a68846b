// The print head over a stream of ESC/P commands: what lands where, in which
// style, on which page. Read through a writer that records the pages.
#include "print/escp_printer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <random>

#include "escp_stream.h"

namespace mq::test {
namespace {

using print::PageGeometry;
using print::TextRun;

struct Recorded {
    std::vector<std::vector<TextRun>> pages;
    std::vector<int> lastLines;
    int begun = 0, ended = 0;
    bool finished = false;
};

class RecordingWriter : public print::PageWriter {
public:
    explicit RecordingWriter(Recorded& r) : r_(r) {}
    void beginPage() override {
        ++r_.begun;
        r_.pages.emplace_back();
    }
    void text(const TextRun& run) override { r_.pages.back().push_back(run); }
    void endPage(const print::PageEnd& end) override {
        ++r_.ended;
        r_.lastLines.push_back(end.lastLine);
    }
    void finish() override { r_.finished = true; }

private:
    Recorded& r_;
};

Recorded render(const std::string& bytes, PageGeometry page = print::pageGeometry(print::Paper::A4, false)) {
    Recorded r;
    RecordingWriter writer(r);
    print::EscpPrinter printer(page, writer);
    printer.feed(bytes);
    printer.finish();
    return r;
}

// The page's text as "line:column:text" for each run, in order.
std::vector<std::string> placed(const Recorded& r, size_t page = 0) {
    std::vector<std::string> out;
    for (const TextRun& run : r.pages.at(page))
        out.push_back(std::to_string(run.line) + ":" + std::to_string(run.column) + ":" + run.codes);
    return out;
}

const TextRun& runOf(const Recorded& r, const std::string& codes) {
    for (const auto& page : r.pages)
        for (const TextRun& run : page)
            if (run.codes == codes) return run;
    throw std::runtime_error("no run " + codes);
}

struct StyleCase {
    const char* name;
    std::string bytes;  // ends with the run "AB" (and prints nothing else after it)
    double advance;     // inches per character
    bool doubleWidth, doubleHeight;
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class Style : public ::testing::TestWithParam<StyleCase> {};

TEST_P(Style, SetsPitchAndSize) {
    const StyleCase& c = GetParam();
    const Recorded r = render(c.bytes + "AB");
    const TextRun& run = runOf(r, "AB");
    EXPECT_DOUBLE_EQ(run.advance, c.advance) << c.name;
    EXPECT_EQ(run.doubleWidth, c.doubleWidth) << c.name;
    EXPECT_EQ(run.doubleHeight, c.doubleHeight) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Style,
    ::testing::Values(StyleCase{"plain", "", 0.1, false, false}, StyleCase{"ESC M elite", esc('M'), 1 / 12.0, false, false},
                      StyleCase{"ESC g 15 cpi", esc('g'), 1 / 15.0, false, false},
                      StyleCase{"ESC P pica after elite", esc('M') + esc('P'), 0.1, false, false},
                      StyleCase{"SI condensed", "\x0F", 21 / 360.0, false, false},
                      StyleCase{"SI at elite", esc('M') + "\x0F", 18 / 360.0, false, false},
                      StyleCase{"DC2 ends condensed", "\x0F\x12", 0.1, false, false},
                      StyleCase{"ESC W 1", escByte('W', 1), 0.2, true, false},
                      StyleCase{"ESC W \"1\"", esc('W', "1"), 0.2, true, false},
                      StyleCase{"ESC W 0 ends it", escByte('W', 1) + escByte('W', 0), 0.1, false, false},
                      StyleCase{"ESC W at elite", esc('M') + escByte('W', 1), 2 / 12.0, true, false},
                      StyleCase{"ESC w 1", escByte('w', 1), 0.1, false, true},
                      StyleCase{"ESC w 0 ends it", escByte('w', 1) + escByte('w', 0), 0.1, false, false},
                      StyleCase{"SO for the line", "\x0E", 0.2, true, false},
                      StyleCase{"ESC SO for the line", esc('\x0E'), 0.2, true, false},
                      StyleCase{"DC4 ends SO", "\x0E\x14", 0.1, false, false},
                      StyleCase{"LF ends SO", "\x0E" "x\r\n", 0.1, false, false},
                      StyleCase{"LF keeps ESC W", escByte('W', 1) + "x\r\n", 0.2, true, false},
                      StyleCase{"the style carries over a form feed", esc('M') + escByte('W', 1) + "x" + kEject, 2 / 12.0, true, false},
                      StyleCase{"ESC @ resets", esc('M') + escByte('W', 1) + escByte('w', 1) + "\x0F" + esc('@'), 0.1, false, false}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

struct PlaceCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> runs;  // "line:column:text" on the first page
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class Placing : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placing, PutsTheCharacters) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(placed(render(c.bytes)), c.runs) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Placing,
    ::testing::Values(
        PlaceCase{"a printable code alone prints", "W", {"0:0:W"}},
        PlaceCase{"the printer codes alone print as letters", "M" "P" "\x1B" "W\x01" "x", {"0:0:MP", "0:2:x"}},
        PlaceCase{"CR LF then text lands one line down", line("Tape#"), {"1:0:Tape#"}},
        PlaceCase{"CR returns to column 0", "abc\rX", {"0:0:abc", "0:0:X"}},
        PlaceCase{"BS steps back one", "ab\bX", {"0:0:ab", "0:1:X"}},
        PlaceCase{"LF alone also returns the carriage", "ab\ncd", {"0:0:ab", "1:0:cd"}},
        PlaceCase{"code page 437 bytes print", "\xC9\xCD\xBB", {"0:0:\xC9\xCD\xBB"}},
        PlaceCase{"ESC C n passes over n", esc('C', "\x42") + "x", {"0:0:x"}},
        PlaceCase{"ESC C NUL n passes over both", esc('C', std::string("\0\x0B", 2)) + "x", {"0:0:x"}},
        PlaceCase{"ESC * passes over its image", esc('*', std::string("\x00\x03\x00" "ABC", 6)) + "x", {"0:0:x"}},
        PlaceCase{"ESC ( passes over its data", esc('(', std::string("U\x01\x00\x0A", 4)) + "x", {"0:0:x"}},
        PlaceCase{"ESC D tabs end at NUL", esc('D', std::string("\x08\x10\x00", 3)) + "x", {"0:0:x"}},
        PlaceCase{"ESC K image", esc('K', std::string("\x02\x00" "AB", 4)) + "x", {"0:0:x"}},
        PlaceCase{"an unknown escape is its command byte alone", esc('~') + "x", {"0:0:x"}},
        PlaceCase{"NUL and BEL mark nothing", std::string("a\0\x07" "b", 4), {"0:0:ab"}},
        PlaceCase{"a truncated escape at the end is dropped", "ab" + esc('*', std::string("\x00\x09", 2)), {"0:0:ab"}},
        PlaceCase{"a full line goes on below", std::string(81, 'x'), {"0:0:" + std::string(80, 'x'), "1:0:x"}},
        PlaceCase{"double width fills 40 columns", escByte('W', 1) + std::string(41, 'x'),
                  {"0:0:" + std::string(40, 'x'), "1:0:x"}}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(Pages, LinesPastTheFootContinueOnANewPage) {
    const auto a4 = print::pageGeometry(print::Paper::A4, false);
    const auto letter = print::pageGeometry(print::Paper::Letter, false);
    EXPECT_EQ(a4.lines, 70);
    EXPECT_EQ(letter.lines, 66);
    std::string bytes;
    for (int n = 1; n <= 70; ++n) bytes += line("L" + std::to_string(n));
    const Recorded r = render(bytes, letter);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(placed(r, 0).back(), "65:0:L65");
    EXPECT_EQ(placed(r, 1).front(), "0:0:L66");
    EXPECT_EQ(placed(r, 1).back(), "4:0:L70");
}

TEST(Pages, TheFinalFormFeedAddsNoBlankPage) {
    EXPECT_EQ(render(line("one") + kEject + line("two") + kEject).pages.size(), 2u);
    EXPECT_EQ(render(line("one") + kEject + kEject).pages.size(), 2u);  // a second eject does eject a sheet
    const Recorded empty = render("");
    EXPECT_EQ(empty.pages.size(), 1u);  // nothing printed still gives one sheet
    EXPECT_TRUE(empty.finished);
    EXPECT_EQ(empty.begun, empty.ended);
}

TEST(Pages, AFormFeedStartsAtTheTopOfTheNextPage) {
    const Recorded r = render("abc" + kEject + "d");
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(placed(r, 1), std::vector<std::string>{"0:0:d"});
}

TEST(Pages, AListingPageOf51VideosEndsWithItsNoticeOnLine62) {
    const Recorded r = render(listingRun(51));
    ASSERT_EQ(r.pages.size(), 1u);
    const auto runs = placed(r);
    EXPECT_EQ(runs.back(), "62:0:Moviquarium - end of page");
    EXPECT_EQ(runOf(r, listingLine(1, "Title1", "Star1").substr(2)).line, 10);
    EXPECT_EQ(runOf(r, listingLine(51, "Title51", "Star51").substr(2)).line, 60);
    EXPECT_EQ(render(listingRun(52)).pages.size(), 2u);
}

TEST(Pages, PiecesOfAnyLengthRenderAlike) {
    const std::string bytes = listingRun(60) + esc('*', std::string("\x01\x05\x00" "abcde", 8)) + "end";
    const Recorded whole = render(bytes);
    Recorded bytewise;
    RecordingWriter writer(bytewise);
    print::EscpPrinter printer(print::pageGeometry(print::Paper::A4, false), writer);
    for (char c : bytes) printer.feed(std::string_view(&c, 1));
    printer.finish();
    ASSERT_EQ(bytewise.pages.size(), whole.pages.size());
    for (size_t p = 0; p < whole.pages.size(); ++p) EXPECT_EQ(placed(bytewise, p), placed(whole, p));
}

TEST(Pages, GarbageRendersWithoutACrash) {
    std::mt19937 random(16);
    for (int round = 0; round < 50; ++round) {
        std::string bytes(4096, '\0');
        for (char& c : bytes) c = char(random() % 256);
        if (round % 2) bytes += "\x1B(";  // truncated
        const Recorded r = render(bytes);
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.begun, r.ended);
        for (const auto& page : r.pages)
            for (const TextRun& run : page) EXPECT_LT(run.line, 70);
    }
}

TEST(Labels, StockHoldsWholeLabelsOfSixLines) {
    const auto a4 = print::pageGeometry(print::Paper::A4, true);
    const auto letter = print::pageGeometry(print::Paper::Letter, true);
    EXPECT_EQ(a4.lines, 66);
    EXPECT_EQ(letter.lines, 60);
    EXPECT_TRUE(a4.labels);
    EXPECT_GT(a4.left, print::kLabelLeft);  // column 0 inside the outline
    EXPECT_LE(print::labelTop(10) + print::kLabelHeight, a4.height);
    EXPECT_GT(print::labelTop(10) + print::kLabelHeight, letter.height);
}

}  // namespace
}  // namespace mq::test
