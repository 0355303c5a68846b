// Memo text laid out in lines, the read-only viewer and the list browser.
#include "screen_fixture.h"

namespace mq::test {
namespace {

struct LinesCase {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
};
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class TextLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(TextLines, WrapAtTheWidth) {
    const LinesCase& c = GetParam();
    EXPECT_EQ(textLines(c.text, c.width), c.lines);
    EXPECT_EQ(lineCount(c.text, c.width), static_cast<int>(c.lines.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLines,
    ::testing::Values(LinesCase{"Empty", "", 10, {}},
                      LinesCase{"HardLineEnds", "one\r\ntwo\r\n\r\nfour", 10, {"one", "two", "", "four"}},
                      LinesCase{"TrailingLineEndAddsNoLine", "one\r\n", 10, {"one"}},
                      LinesCase{"SoftLineEndIsABlank", "one\x8D\ntwo", 10, {"one two"}},
                      LinesCase{"WrapsAtTheLastBlank", "aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
                      LinesCase{"AFullWordFitsExactly", "aaaa bbbb", 4, {"aaaa", "bbbb"}},
                      LinesCase{"ALongWordIsCut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
                      LinesCase{"TabsStopEveryFour", "a\tb\tc", 20, {"a   b   c"}},
                      LinesCase{"BareLineFeed", "a\nb", 5, {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

class Viewer : public ScreenTest {};

TEST_F(Viewer, ScrollsAndHandsOtherKeysToItsHandler) {
    std::string text;
    for (int i = 1; i <= 6; ++i) text += "line " + std::to_string(i) + "\r\n";
    for (int k : {key::Down, key::Down, key::Down, key::Down, key::F9, key::Up, key::Esc}) term().press(k);
    std::vector<int> handed;
    const int left = viewText(2, 5, 4, 14, text, [&](int code) {
        handed.push_back(code);
        return code == key::Esc ? ViewerAnswer::Leave : ViewerAnswer::Ignore;
    });
    EXPECT_EQ(left, key::Esc);
    EXPECT_EQ(handed, (std::vector<int>{key::F9, key::Esc}));
    // Three rows: down stops at the last page (lines 4 to 6), then up one.
    EXPECT_EQ(term().text(2, 5, 10), "line 3    ");
    EXPECT_EQ(term().text(4, 5, 10), "line 5    ");
}

class Browser : public ScreenTest {
public:
    std::vector<std::string> rows{"alpha", "beta", "gamma", "delta"};
    std::vector<std::pair<BrowseStatus, int>> seen;
    ListBrowser list() {
        ListBrowser b;
        b.top = 2, b.left = 10, b.bottom = 5, b.right = 20;  // two rows of items
        b.heading = " Heading";
        b.count = [this] { return rows.size(); };
        b.draw = [this](size_t row) { return ListRow{rows[row]}; };
        b.keys = [this](BrowseStatus status, int code, size_t&) {
            seen.emplace_back(status, code);
            return code == key::Enter || code == key::Esc ? BrowseAnswer::Leave : BrowseAnswer::Continue;
        };
        return b;
    }
};

TEST_F(Browser, MovesTheBarAndTellsTheEnds) {
    setColour("W/N,N/W");
    for (int k : {key::Up, key::Down, key::Down, key::Down, key::Down, int{'x'}, key::Enter}) term().press(k);
    EXPECT_EQ(browseList(list(), 0), 3u);
    EXPECT_EQ(term().text(2, 10, 8), " Heading");
    EXPECT_EQ(term().text(3, 10, 11), "═══════════");
    EXPECT_EQ(term().text(4, 10, 5), "gamma");
    EXPECT_EQ(term().text(5, 10, 5), "delta");
    EXPECT_EQ(term().attr(5, 10), colourAttr(ColourSlot::Enhanced));
    const std::vector<std::pair<BrowseStatus, int>> expected{
        {BrowseStatus::Idle, 0},      {BrowseStatus::AboveFirst, 0}, {BrowseStatus::Idle, 0}, {BrowseStatus::Idle, 0},
        {BrowseStatus::Idle, 0},      {BrowseStatus::BelowLast, 0},  {BrowseStatus::Key, 'x'},
        {BrowseStatus::Key, key::Enter}};
    EXPECT_EQ(seen, expected);
}

TEST_F(Browser, FirstAndLastWithCtrlPageKeys) {
    for (int k : {key::CtrlPgDn, key::CtrlPgUp, key::PgDn, key::Esc}) term().press(k);
    EXPECT_EQ(browseList(list(), 1), 2u);
}

TEST_F(Browser, AnEmptyListSaysSo) {
    rows.clear();
    term().press(key::Esc);
    browseList(list(), 0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().first, BrowseStatus::Empty);
}

}  // namespace
}  // namespace mq::test
